/*
 * Chooses one settings file, reads it over the built-in defaults and checks the values before
 * handing them out. LoadServiceSettings drives the rest: SettingsFileToRead picks the path,
 * ReadSettingsFile parses it, and the small readers convert and check single keys. A refused value
 * throws SettingsError, so the caller gets a complete ServiceSettings or none.
 */
#include "sendflows/service_settings.h"

#include <cstdlib>

#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "platform/settings/config_folders.h"
#include "platform/settings/inifile.h"
#include "platform/text/encoding.h"

namespace sendflows {
namespace {

void RequireSecureAddress(const std::string& url, const std::string& file) {
    if (platform::AsciiLower(url.substr(0, 8)) != "https://")
        throw SettingsError("Indirizzo del servizio non sicuro (serve https://) in " + file + ": " + url);
}

// A whole number from 1 to `most`; the key's default when the key is absent.
long ReadBound(const platform::IniFile& ini, const char* key, long fallback, long most, const std::string& file) {
    std::string text = ini.ReadString("Servizio", key, "");
    // A key written with an empty value counts as absent too.
    if (text.empty()) return fallback;
    long value = 0;
    for (char c : text) {
        // Testing the value before it grows keeps it below about ten times `most`, so a long row
        // of digits cannot overflow. With most 3600, "99999" reaches 9999 and stops at the fifth
        // digit.
        if (c < '0' || c > '9' || value > most) {
            // Zero lies below the range, so the check after the loop refuses the text.
            value = 0;
            break;
        }
        value = value * 10 + (c - '0');
    }
    // Also catches an excess made by the last digit, such as 3601 with most 3600, which the loop
    // no longer sees.
    if (value < 1 || value > most)
        throw SettingsError("Valore non valido per " + std::string(key) + " in " + file + ": serve un numero intero da 1 a " +
                            std::to_string(most));
    return value;
}

// The file read must say something: without one of its sections (a file
// emptied, a section name mistyped) every key would take its built-in value,
// and a call meant for a test service would go to the ministry's production
// address with the host's credentials.
platform::IniFile ReadSettingsFile(const std::string& file) {
    // One of the three sections is enough. A file that is not text is rethrown as SettingsError,
    // so callers handle a single type for a bad file.
    try {
        platform::IniFile ini(file);
        for (const char* section : {"Servizio", "Console", "Sviluppo"})
            if (ini.SectionExists(section)) return ini;
    } catch (const platform::IniTextError& e) {
        throw SettingsError(e.what());
    }
    throw SettingsError(
        platform::UnreadableSettingsText(file, "nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"));
}

// An absent or empty key means Tolerant, but a mistyped word is an error rather than a silent
// return to the default.
RevocationCheck ReadRevocationCheck(const platform::IniFile& ini, const std::string& file) {
    const std::string text = ini.ReadString("Servizio", "ControlloRevoca", "");
    if (text.empty()) return RevocationCheck::Tolerant;
    if (std::optional<RevocationCheck> check = RevocationCheckNamed(text)) return *check;
    throw SettingsError("Valore non valido per ControlloRevoca in " + file + ": serve " +
                        RevocationCheckName(RevocationCheck::Tolerant) + " o " +
                        RevocationCheckName(RevocationCheck::Strict));
}

}  // namespace

std::string ServiceSettings::ConsoleFileFolder() const {
    if (!consoleFileFolder.empty()) return consoleFileFolder;
    // Without HOME the path starts at the root: "/kormaData/Export/FlussiBilancio". Nothing here
    // checks that the folder exists.
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/kormaData/Export/FlussiBilancio";
}

bool ServiceSettings::RunningFromDeveloperFolder() const {
    if (developerFolder.empty()) return false;
    // The separator is added because ProgramDir ends with one: "/x/build" has to match
    // "/x/build/".
    return platform::SameTextAscii(platform::AddTrailingSeparator(developerFolder), platform::ProgramDir());
}

std::vector<std::string> SettingsFilePlaces() {
    std::vector<std::string> places;
    // The name is appended directly, so each folder must already end with a separator. The order
    // of the list is the order of precedence.
    for (const std::string& folder : platform::ConfigFolders()) places.push_back(folder + kSettingsFileName);
    places.push_back(platform::ProgramDir() + kSettingsFileName);
    return places;
}

std::optional<std::string> SettingsFileToRead(const std::optional<std::string>& named) {
    if (named) {
        // A named file that is missing ends the search; falling back to another place would
        // silently apply different settings.
        if (!platform::FileExists(*named)) throw SettingsError("File delle impostazioni non trovato: " + *named);
        return named;
    }
    // Existence alone decides. If the first file found is malformed, loading fails instead of
    // trying the next place.
    for (const std::string& place : SettingsFilePlaces())
        if (platform::FileExists(place)) return place;
    return std::nullopt;
}

ServiceSettings LoadServiceSettings(const std::optional<std::string>& named) {
    ServiceSettings settings;
    const std::optional<std::string> path = SettingsFileToRead(named);
    if (!path) return settings;
    const std::string& file = *path;
    const platform::IniFile ini = ReadSettingsFile(file);
    // The current member is passed as the fallback, so the defaults stay defined in the header
    // alone.
    settings.productionBaseUrl = ini.ReadString("Servizio", "Produzione", settings.productionBaseUrl);
    settings.testBaseUrl = ini.ReadString("Servizio", "Collaudo", settings.testBaseUrl);
    settings.caFile = ini.ReadString("Servizio", "CertificatiCA", "");
    settings.revocation = ReadRevocationCheck(ini, file);
    TransportLimits& limits = settings.limits;
    limits.connectSeconds = ReadBound(ini, "TimeoutConnessione", limits.connectSeconds, 3600, file);
    limits.idleSeconds = ReadBound(ini, "TimeoutInattivita", limits.idleSeconds, 3600, file);
    // The key is in KB and the limit in bytes: the default 8388608 is offered as 8192 and
    // multiplied back. The largest value, 1 << 20 KB, is 1 GiB.
    limits.maxAnswerBytes =
        static_cast<uint64_t>(ReadBound(ini, "RispostaMassimaKB", static_cast<long>(limits.maxAnswerBytes / 1024), 1 << 20, file)) *
        1024;
    limits.minBytesPerSecond = ReadBound(ini, "VelocitaMinima", limits.minBytesPerSecond, 1 << 20, file);
    limits.slowSeconds = ReadBound(ini, "TempoVelocitaMinima", limits.slowSeconds, 3600, file);
    settings.consoleFileFolder = ini.ReadString("Console", "CartellaFile", "");
    settings.developerFolder = ini.ReadString("Sviluppo", "Cartella", "");
    DeveloperValues& dev = settings.developer;
    dev.userName = ini.ReadString("Sviluppo", "UserName", "");
    dev.school = ini.ReadString("Sviluppo", "Scuola", "");
    dev.file = ini.ReadString("Sviluppo", "File", "");
    dev.month = ini.ReadString("Sviluppo", "Mese", "");
    dev.activity = ini.ReadString("Sviluppo", "Attivita", "");
    dev.flowId = ini.ReadString("Sviluppo", "Id", "");
    // Both addresses are checked whichever mode will run, so a bad test address also stops a
    // production call.
    RequireSecureAddress(settings.productionBaseUrl, file);
    RequireSecureAddress(settings.testBaseUrl, file);
    // Only the file's existence is tested; its content is not read here.
    if (!settings.caFile.empty() && !platform::FileExists(settings.caFile))
        throw SettingsError("File dei certificati indicato nelle impostazioni non trovato: " + settings.caFile);
    return settings;
}

}  // namespace sendflows
