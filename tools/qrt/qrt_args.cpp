// Taking qrt's own arguments apart from the runtime's options; the usage text and the version line.
#include "tools/qrt/qrt_args.h"

#include <cstring>
#include <string>

namespace rt::qrt {

// Walks argv once from index 1, so each argument is read exactly once: a qrt option sets its field
// and consumes its values by advancing i, and anything else is kept for the runtime in the order
// given. The kept pointers point into argv or at literals, so argv must outlive the result. A
// misuse only sets fields; QrtTellMisuse reports it before the runtime starts.
QrtArgs QrtParseArgs(int argc, const char* const* argv) {
    QrtArgs a;
    // The runtime's own argument list starts with a program name, as a conventional argv does, so
    // PlatformSetArgs can skip it; a missing or null argv[0] becomes "qrt".
    a.runtimeArgs.push_back(argc > 0 && argv[0] ? argv[0] : "qrt");
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as empty text, which matches no option and so is passed to the
        // runtime as an empty argument.
        const char* arg = argv[i] ? argv[i] : "";
        if (std::strcmp(arg, "-e") == 0) {
            // A -e at the end would otherwise leave qrt waiting on standard input.
            if (i + 1 >= argc) {
                // There is no break here: with nothing after -e the loop ends on the next check
                // anyway.
                a.misused = true;
                // Gives "qrt: -e needs an EXPRESSION (qrt --help shows the usage)\n", which
                // QrtTellMisuse prints instead of the usage.
                a.missing = QrtMissingLine("-e", "an EXPRESSION");
            }
            else a.expressions.emplace_back(argv[++i]);
        } else if (std::strcmp(arg, "--transfer") == 0) {
            // MODE, TARGET and BLOCK follow; BLOCK may be empty but must be there.
            if (i + 3 >= argc) {
                // For example, with argc 4 and --transfer at index 1, only indexes 2 and 3 exist:
                // 1 + 3 >= 4, so the command is refused.
                a.misused = true;
                a.missing = QrtMissingLine("--transfer", "MODE, TARGET and BLOCK");
                // Parsing stops here, so arguments after an incomplete --transfer reach neither
                // qrt nor the runtime; only the missing line is reported.
                break;
            }
            a.transfer = true;
            // The three values are taken in order: mode, target, block. The block may be an empty
            // argument, which is kept as empty text.
            a.transferMode = argv[++i];
            a.transferTarget = argv[++i];
            a.transferBlock = argv[++i];
        } else if (std::strcmp(arg, "--lang") == 0) {
            // Only the words are set here; the empty lang below fails the list check, which sets
            // misused, so a trailing --lang is told by this line.
            if (i + 1 >= argc) a.missing = QrtMissingLine("--lang", "a language: es, en, fr, de or it");
            // The value is consumed even when it is not a known language, so it is not mistaken
            // for a runtime option; a null next entry is not consumed.
            std::string lang = i + 1 < argc && argv[i + 1] ? argv[++i] : "";
            // Lowercases ASCII letters only, so "EN" becomes "en". ChooseLanguage later subtracts
            // 32 from every byte to build KV_LANG_EN.MSJ, which relies on this lowercase form.
            for (char& c : lang)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            // An unknown code such as "pt" sets misused with no missing line, so the whole usage
            // is shown. A later valid --lang does not clear this, and a repeated valid one
            // replaces the earlier choice.
            if (lang != "es" && lang != "en" && lang != "fr" && lang != "de" && lang != "it") a.misused = true;
            else a.lang = lang;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "/?") == 0) {
            // main checks misuse first, then help before version, so "--help --version" prints
            // only the usage.
            a.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            a.version = true;
        } else if (std::strcmp(arg, "--check-connection") == 0) {
            // With this set, main runs the connection check after the runtime starts and runs no
            // other command.
            a.checkConnection = true;
        } else {
            // By the time QrtTakeCommandLine calls this, the other commands' takers have removed
            // their own arguments. Anything left, such as /TRACE:2 or an unknown dash option, goes
            // to the runtime unchanged.
            a.runtimeArgs.push_back(arg);
        }
    }
    return a;
}

// Both pieces are inserted verbatim and the line ends with its own line end, so callers print it
// with fputs as is. For example, ("--lang", "a language: es, en, fr, de or it") gives one line
// naming --lang.
std::string QrtMissingLine(const std::string& what, const char* needs) {
    return "qrt: " + what + " needs " + needs + " (qrt --help shows the usage)\n";
}

// One static text, with no allocation or formatting. QrtTellMisuse writes it to standard error on
// a misuse without a missing line, and main writes it to standard output for --help.
const char* QrtUsage() {
    // The adjacent literals are joined at compile time into a single text ending with a line end,
    // so any added line must keep its own "\n".
    return "usage: qrt [-e EXPRESSION]... [--lang XX] [RUNTIME OPTION]...\n"
           "       qrt --transfer MODE TARGET BLOCK [--lang XX] [RUNTIME OPTION]...\n"
           "       qrt --import standard|external FILE [--table NAME] [--map 'COLUMN=FIELD,...']\n"
           "                   [RUNTIME OPTION]...\n"
           "       qrt --import vcard FILE [--table NAME] [RUNTIME OPTION]...\n"
           "       qrt --export vcard|csv FILE [--table NAME] [RUNTIME OPTION]...\n"
           "       qrt --find TEXT|--find-index [--table NAME] [RUNTIME OPTION]...\n"
           "       qrt --duplicates [--table NAME] [RUNTIME OPTION]...\n"
           "       qrt --trash | --restore-deleted KEY|--id N [RUNTIME OPTION]...\n"
           "       qrt --history KEY | --restore-version ID [RUNTIME OPTION]...\n"
           "       qrt --check-connection [RUNTIME OPTION]...\n"
           "       qrt --print list|labels|card FILE [--table NAME] [--find TEXT] [--sheet 3x8|2x7]\n"
           "                   [RUNTIME OPTION]...\n"
           "       qrt --sync [--table NAME] [RUNTIME OPTION]...\n"
           "       qrt --help | --version\n"
           "\n"
           "Evaluates expressions of the runtime's expression language in one runtime, so that\n"
           "assignments carry from one expression to the next: each -e EXPRESSION in order or,\n"
           "without -e, each line of standard input.\n"
           "\n"
           "  -e EXPRESSION    evaluate EXPRESSION (repeatable)\n"
           "  --transfer MODE TARGET BLOCK\n"
           "                   run one transfer without questions: MODE (52 exports delimited, 821\n"
           "                   and 309 import), TARGET a file or stdout/stdin, BLOCK its parameters\n"
           "                   (FILE=contactos LIMITS$=\"'A','M'\" COND$=\"...\", or ''); the outcome\n"
           "                   goes to standard error; exit 0 when records moved or were counted\n"
           "  --import standard|external FILE\n"
           "                   import FILE into the data file NAME (default contactos) in two passes,\n"
           "                   updating existing keys, then adding the rest; an external import takes\n"
           "                   the map given with --map (remembered in config.txt) or the one\n"
           "                   config.txt holds for FILE's header; a Google Contacts, Outlook or\n"
           "                   Thunderbird CSV needs no map (without --map its own conversion is used),\n"
           "                   nor does a header of the data file's own field names\n"
           "  --import vcard FILE\n"
           "                   import the cards of a vCard file (2.1, 3.0 or 4.0) the same way\n"
           "  --export vcard FILE\n"
           "                   write the data file's contacts, in key order, to FILE as vCard 3.0\n"
           "  --export csv FILE\n"
           "                   write every field of every contact, in key order, to FILE for a\n"
           "                   spreadsheet: UTF-8 with its byte-order mark, a header line of the\n"
           "                   field names, values separated by ',' and quoted as CSV does, CR LF\n"
           "  --find TEXT      print the records of NAME (default contactos) that hold TEXT in any\n"
           "                   text field, ignoring case and accents, as delimited lines (UTF-8) in\n"
           "                   key order; their count goes to standard error\n"
           "  --find-index     print the CREATE INDEX statement that makes --find and the\n"
           "                   dialog's finds fast on NAME (needs pg_trgm, unaccent, quintara_fold)\n"
           "  --duplicates     print the pairs of contacts of NAME that are probably the same,\n"
           "                   strongest first: both keys and the reasons (email, phone, name),\n"
           "                   tab-separated; their count goes to standard error\n"
           "  --trash          print the deleted contacts the trash of contactos keeps, newest\n"
           "                   first, each as its entry number, when and by whom it was deleted,\n"
           "                   then its fields quoted as stored; their count goes to standard error\n"
           "  --restore-deleted KEY|--id N\n"
           "                   put the newest deleted contact whose key is KEY (or entry N) back\n"
           "                   into contactos (\"status 6: Clave Repetida\" while a contact holds\n"
           "                   its key)\n"
           "  --history KEY    print the earlier versions of the contact whose key is KEY, newest\n"
           "                   first: number, when it was replaced (ISO 8601), by whom, then each\n"
           "                   field the next newer version changed as FIELD=old value (a tab, a\n"
           "                   line break or a backslash as \\t, \\n, \\\\), tab-separated;\n"
           "                   their count goes to standard error\n"
           "  --restore-version ID\n"
           "                   put version ID back into its contact (every field but the key),\n"
           "                   itself a new version; \"status 1: Clave no encontrada\" when the\n"
           "                   contact was deleted\n"
           "  --check-connection  print the server's version, whether TLS is on (its version and\n"
           "                   cipher), the user, the database and each table with whether it has\n"
           "                   the find index, and the history's size (versions and bytes); exit\n"
           "                   status 2 with the reason when not connected\n"
           "  --print list|labels|card FILE\n"
           "                   write a PDF of NAME's contacts (default contactos) in key order, or of\n"
           "                   those holding TEXT (--find): a phone list, address labels on A4 sheets\n"
           "                   of 3x8 (70 x 37 mm) or 2x7 (99.1 x 38.1 mm) labels (--sheet), or a\n"
           "                   card per contact; needs no desktop; the count goes to standard error\n"
           "  --sync           sync NAME (default contactos) both ways with the CardDAV address\n"
           "                   book of carddav.dat in the working folder (url, user, password,\n"
           "                   sslrootcert; mode 600); prints \"3 enviados, 1 recibido, 1 borrado,\n"
           "                   1 conflicto\" and a line for each contact to look at; exit status 1\n"
           "                   with the reason on standard error when it could not run\n"
           "  --lang XX        the run's language: es (the built-in Spanish), en, fr, de or it\n"
           "                   (the program's language file of that language); without it, a\n"
           "                   language file KV_LANG_XX.MSJ in the working folder, else Spanish\n"
           "  -h, --help, /?   show this text and exit\n"
           "  --version        print qrt's version and exit\n"
           "\n"
           "Every other argument is a runtime option, as on the desktop: /TRACE:n, /APNAME:XX\n"
           "(loads the dictionary XXDICC.DAT), /DPATH:'folder', /USER:name, /PASSW:secret, ...\n"
           "\n"
           "Output, one line per expression: a number as its canonical text (zero as 0), a text\n"
           "between single quotes, \"status N: TEXT\" for an outcome of 1 to 127, \"error N: TEXT\"\n"
           "for an error (128 and up). Bytes below 0x20 are written as \\r, \\n, \\t or \\xHH.\n"
           "Texts cross the terminal as UTF-8. An expression of more than 65,535 bytes is refused\n"
           "with an error line and the next one runs.\n"
           "\n"
           "Exit status: 0 when no expression ended in an error, 1 when one did, 2 when the\n"
           "arguments were misused or the runtime did not start.\n";
}

// The macro is joined to the surrounding literals at compile time, so it must expand to a string
// literal; the result ends with a line end, as WriteOut in main expects for a whole line.
const char* QrtVersionLine() { return "qrt " QUINTARA_VERSION "\n"; }

}  // namespace rt::qrt
