#pragma once
// A value of an input file that does not convert ("'A1x' non è un valore
// intero valido") tells the person nothing about where it lies: the reads of
// each input run through ReadingFile, so such an error names the file.
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace miurexport {

// "Errore nel file "X": <detail>"; the detail alone when it names the file already.
std::string InputFileError(std::string_view file, std::string_view detail);

// Runs `read`; a ConversionError raised inside comes out naming `file`.
template <class Read>
auto ReadingFile(std::string_view file, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const platform::ConversionError& error) {
        throw platform::ConversionError(InputFileError(file, error.what()));
    }
}

}  // namespace miurexport
