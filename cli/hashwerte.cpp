#include "hashwerte.h"

#include "commands.h"
#include "options.h"
#include "progressline.h"

#include "hash/catalogue.h"

namespace {

std::string HelpText()
{
    // Each by its tag in lower case, as sha256sum and b3sum are named; the
    // list wrapped at 79 columns below the option's text.
    std::string names;
    std::size_t column = 39; // after "  -a, --algorithm=NAME   das Verfahren: "
    for (const HashAlgorithm& algorithm : HashCatalogue()) {
        std::string name(algorithm.Tag);
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (!names.empty()) {
            names += ",";
            ++column;
            if (column + 1 + name.size() + 1 > 79) {
                names += "\n                         ";
                column = 25;
            } else {
                names += " ";
                ++column;
            }
        }
        names += name;
        column += name.size();
    }
    return "Aufruf: hashwerte [OPTION]... [DATEI]...\n"
           "Gibt die Prüfsummen der DATEIen aus oder prüft sie (mit -c).\n"
           "Ohne DATEI, oder wenn DATEI - ist, wird die Standardeingabe gelesen.\n"
           "\n"
           "  -a, --algorithm=NAME   das Verfahren: " + names + "\n"
           "                         (Groß- und Kleinschreibung und Bindestrich beliebig;\n"
           "                         Vorgabe md5)\n"
           "  -b, --binary           Zeilen mit \"*\" vor dem Namen (binärer Modus)\n"
           "  -c, --check            Prüfsummen aus den DATEIen lesen und prüfen\n"
           "      --tag              Zeilen im BSD-Format (\"MD5 (name) = ...\")\n"
           "  -t, --text             Zeilen mit Leerzeichen vor dem Namen (Vorgabe)\n"
           "  -z, --zero             Zeilen mit NUL statt Zeilenende, Namen unmaskiert\n"
           "  -r, --recursive        Ordner durchlaufen: jede Datei darunter, sortiert\n"
           "                         wie im Dateimanager (\"bild 2\" vor \"bild 10\"),\n"
           "                         versteckte eingeschlossen, Links auf Ordner nicht\n"
           "  -j, --jobs=N           höchstens N Arbeitsgänge zugleich (je einer liest,\n"
           "                         einer rechnet); Vorgabe: einer je nutzbarem Prozessor\n"
           "\n"
           "Nur beim Prüfen:\n"
           "      --ignore-missing   fehlende Dateien übergehen\n"
           "      --quiet            keine Zeile \"OK\" für stimmende Dateien\n"
           "      --status           nichts ausgeben, nur der Rückgabewert zählt\n"
           "      --strict           Rückgabewert 1 bei fehlerhaft formatierten Zeilen\n"
           "  -w, --warn             vor fehlerhaft formatierten Zeilen warnen\n"
           "\n"
           "      --help             diese Hilfe anzeigen und beenden\n"
           "      --version          Versionsinformation anzeigen und beenden\n"
           "\n"
           "Ausgabe, Meldungen und Rückgabewert entsprechen md5sum und sha256sum aus\n"
           "GNU coreutils. Rückgabewert: 0 bei Erfolg, 1 bei einem Fehler, 130 nach\n"
           "Strg+C.\n";
}

constexpr std::string_view VersionText = "hashwerte (MD5 Hashwerte berechnen) 1.0\n";

} // namespace

int RunHashwerte(const std::vector<std::string>& arguments, Console& console, const std::atomic<bool>& stop)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.error.empty()) {
        console.Err(std::string(ProgramName) + ": " + parsed.error + "\nTry '" + std::string(ProgramName) +
                    " --help' for more information.\n");
        return 1;
    }
    const CliOptions& options = parsed.options;
    if (options.help)
        return console.Out(HelpText()) ? 0 : 1;
    if (options.version)
        return console.Out(VersionText) ? 0 : 1;

    ProgressLine progress(console, console.ErrIsTerminal());
    int status = 0;
    {
        CommandOutput output(console, progress);
        status = options.check ? CheckCommand(options, console, output, stop)
                               : DigestCommand(options, console, output, stop);
    }
    progress.Clear();
    return status;
}
