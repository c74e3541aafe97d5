#pragma once
// The keyboard of a one-window program that is not a dialog box: Enter
// presses the window's default button wherever the focus is (a focused button
// presses itself), Escape closes the window as its close button would.
class QPushButton;
class QWidget;

namespace platform {

// `defaultButton` belongs to `window`; it is drawn as the default and clicked
// on Enter while it is visible and enabled.
void InstallWindowKeys(QWidget* window, QPushButton* defaultButton);

}  // namespace platform
