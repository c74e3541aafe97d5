#pragma once
// Where the flow service lives and how it is trusted, and the developer's
// console values: built-in defaults, overridden by a settings file.
//
// The settings file is an INI file; every key is optional:
//   [Servizio]
//   Produzione=https://.../FlussiFinanziariWS/rest/     base address in "FB" mode
//   Collaudo=https://.../FlussiFinanziariWS/rest/       base address in "TEST" mode
//   CertificatiCA=/path/ca.pem     trusted authorities besides the system's ones
//   ControlloRevoca=tollerante     or rigoroso: a revocation server that cannot be asked ends the call
//   TimeoutConnessione=30          seconds to reach the server (TLS included)
//   TimeoutInattivita=60           seconds a call may go without moving a byte
//   RispostaMassimaKB=8192         longest answer accepted
//   VelocitaMinima=1024            bytes a second a call must move on average...
//   TempoVelocitaMinima=120        ...over this many seconds (a server that drips)
//   [Console]
//   CartellaFile=/path              first folder of the console's file dialog
//   [Sviluppo]
//   Cartella=/path/build/           the developer build folder
//   UserName=, Scuola=, File=, Mese=, Attivita=, Id=   console values when running from it
// The file read is the one named by --settings, otherwise the first of
// SettingsFilePlaces that exists; it is read whole, the others not at all.
// It may carry a byte-order mark (UTF-8, UTF-16 LE or BE); without one it is
// Windows-1252.
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "sendflows/rest_client.h"
#include "sendflows/revocation_check.h"

namespace sendflows {

class SettingsError : public platform::AppError {
public:
    using platform::AppError::AppError;
};

inline constexpr char kSettingsFileName[] = "sendflows.ini";
inline constexpr char kDefaultProductionBaseUrl[] = "https://flussifinanziari.istruzione.it/FlussiFinanziariWS/rest/";
inline constexpr char kDefaultTestBaseUrl[] = "https://flussifinanziari-collaudo.istruzione.it/FlussiFinanziariWS/rest/";

struct DeveloperValues {
    std::string userName, school, file, month, activity, flowId;
};

struct ServiceSettings {
    std::string productionBaseUrl = kDefaultProductionBaseUrl;
    std::string testBaseUrl = kDefaultTestBaseUrl;
    std::string caFile;             // empty: the system's trusted authorities only
    RevocationCheck revocation = RevocationCheck::Tolerant;
    TransportLimits limits;
    std::string consoleFileFolder;  // empty: the built-in one (see ConsoleFileFolder)
    std::string developerFolder;    // empty: no developer build folder
    DeveloperValues developer;

    // The first folder of the console's file dialog: the setting, else
    // $HOME/kormaData/Export/FlussiBilancio (the host's export folder).
    std::string ConsoleFileFolder() const;
    // True when the running program lives in the developer build folder
    // (compared without regard to case, as the host's file system did).
    bool RunningFromDeveloperFolder() const;
};

// Where "sendflows.ini" is looked for when --settings names no file, in this
// order: the user's configuration folder, the machine's (both this system's
// own places, platform::ConfigFolders), then the program's folder.
std::vector<std::string> SettingsFilePlaces();

// The file `named` by --settings (SettingsError when it does not exist), else
// the first of SettingsFilePlaces that exists; nullopt: the built-in values.
std::optional<std::string> SettingsFileToRead(const std::optional<std::string>& named);

// Reads the file SettingsFileToRead(named) chooses (SettingsError when the
// file holds none of the sections [Servizio], [Console] and [Sviluppo] or is
// not text, and when a value is refused: an address that is not https, a
// bound out of range, an unknown revocation check, a missing CA file); without
// one, the built-in values.
ServiceSettings LoadServiceSettings(const std::optional<std::string>& named);

}  // namespace sendflows
