/*
 * Builds the Italian help text of flowservice-stub on the first call and hands out that same
 * object by reference from then on. The program's main uses it both to answer the information
 * options and to reject a wrong command line, so the two show the same syntax.
 */
#include "sendflows/test_server/stub_usage.h"

namespace flowstub {

// The function bears the same name as the type it returns. Inside flowstub the plain name means
// the function, so the type has to keep its platform:: prefix.
const platform::ProgramUsage& ProgramUsage() {
    // A local static is initialised once, even with several threads calling. The first block of
    // literals is wrapped in std::string so that + can join the shared options help and the
    // closing block to it. Options and exit codes are repeated here by hand: a change in main's
    // option names, or in the 2 it returns on an exception, must be made here too.
    static const platform::ProgramUsage usage{
        "flowservice-stub", "sostituto locale del servizio dei flussi, per le prove di sendflows",
        std::string(
            "Sintassi:\n"
            "  flowservice-stub --make-cert CARTELLA\n"
            "  flowservice-stub --cert FILE --key FILE --script FILE [--port N] [--port-file FILE]\n"
            "    [--record FILE] [--record-limit BYTE]\n"
            "  flowservice-stub --help | --version\n"
            "\n"
            "Descrizione:\n"
            "Risponde in HTTPS su 127.0.0.1 ai percorsi del servizio dei flussi secondo un copione JSON,\n"
            "finché riceve SIGINT o SIGTERM. Per provarlo, sendflows usa un file di impostazioni con gli\n"
            "indirizzi https://127.0.0.1:PORTA/FlussiFinanziariWS/rest/ e CertificatiCA uguale al\n"
            "certificato del sostituto.\n"
            "\n"
            "Opzioni:\n"
            "  --make-cert CARTELLA\n"
            "      scrive CARTELLA/cert.pem e CARTELLA/key.pem (autofirmati, per 127.0.0.1) ed esce\n"
            "  --cert FILE, --key FILE\n"
            "      il certificato e la chiave del server\n"
            "  --script FILE\n"
            "      il copione JSON delle risposte\n"
            "  --port N\n"
            "      la porta (predefinita: una libera scelta dal sistema)\n"
            "  --port-file FILE\n"
            "      vi scrive la porta, per intero, appena il server ascolta\n"
            "  --record FILE\n"
            "      aggiunge una riga JSON per ogni richiesta ricevuta\n"
            "  --record-limit BYTE\n"
            "      i corpi più lunghi sono contati ma non conservati (predefinito: 16 MiB)\n") +
            platform::kInfoOptionsHelp +
            "\n"
            "Stato di uscita:\n"
            "  0  fermato da un segnale, o certificato scritto\n"
            "  2  argomenti errati, file illeggibile, porta occupata\n"
            "\n"
            "Esempi:\n"
            "  flowservice-stub --make-cert /tmp/stub\n"
            "  flowservice-stub --cert /tmp/stub/cert.pem --key /tmp/stub/key.pem \\\n"
            "    --script samples/sendflows/flowservice-script.json --port-file /tmp/stub/porta\n"};
    // The reference stays valid until the program's statics are destroyed, so callers need no
    // copy.
    return usage;
}

}  // namespace flowstub
