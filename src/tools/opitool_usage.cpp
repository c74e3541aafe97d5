/*
 * Builds the name, summary and help text of opitool once and hands out the same object on each
 * call. The tool's main passes it to RunTool, and to RejectCommandLine when the arguments are
 * wrong. The text is Italian, like the messages of the commands, and repeats by hand what they
 * accept and return, so a change to an option or an exit status has to be made here too.
 */
#include "tools/opitool_usage.h"

namespace opitool {

const platform::ProgramUsage& ProgramUsage() {
    // A function-local static is built on the first call, and the language makes that safe even if
    // two threads arrive together; the reference returned stays good until the program ends. The
    // neighbouring literals are joined by the compiler into two long pieces, with kInfoOptionsHelp
    // between them. The first piece is made a std::string because + can't join two plain character
    // pointers. In the examples the doubled backslash and the escaped quotes reach the reader as
    // single characters, ready to paste into a shell. Each line carries its own line break, and a
    // missing one would run two lines together.
    static const platform::ProgramUsage usage{
        "opitool", "verifica e firma i flussi di ordinativi OPI (SIOPE+)",
        std::string(
            "Sintassi:\n"
            "  opitool validate [--bozza] FILE\n"
            "  opitool sign FILE --pkcs12 CERTIFICATO [--out DESTINAZIONE]\n"
            "  opitool sign FILE --certificato-archivio TESTO [--batch] [--out DESTINAZIONE]\n"
            "  opitool certificati\n"
            "  opitool verify FILE\n"
            "  opitool --help | --version\n"
            "\n"
            "Descrizione:\n"
            "Controlla un flusso di ordinativi OPI (flusso_ordinativi) rispetto allo schema dello standard,\n"
            "contenuto nel programma (nulla viene letto dalla rete), e ne firma o verifica le firme XAdES.\n"
            "Le firme sono parallele: una seconda firma lascia valida la prima.\n"
            "\n"
            "Comandi:\n"
            "  validate [--bozza] FILE\n"
            "      controlla il flusso rispetto allo schema e stampa ogni errore con la sua riga; con\n"
            "      --bozza il flusso non ancora firmato può mancare della firma, e solo di quella\n"
            "  sign FILE --pkcs12 CERTIFICATO [--out DESTINAZIONE]\n"
            "      aggiunge una firma con la chiave e il certificato del file PKCS#12 (.p12, .pfx); la\n"
            "      password è la prima riga dello standard input, mai un argomento. Scrive DESTINAZIONE\n"
            "      (senza --out, il FILE stesso) solo se il flusso firmato è conforme allo schema e ogni\n"
            "      firma è valida\n"
            "  sign FILE --certificato-archivio TESTO [--batch] [--out DESTINAZIONE]\n"
            "      (solo su Windows) aggiunge una firma con un certificato dell'archivio personale\n"
            "      dell'utente, dove compare il certificato di una smart card inserita nel lettore: la chiave\n"
            "      resta sulla carta. TESTO è l'impronta SHA-1 del certificato o una parte del nome del\n"
            "      titolare (vedere \"certificati\"). Il PIN lo chiede la finestra del programma della carta,\n"
            "      mai opitool; con --batch nessuna finestra si apre, e una carta che chiede il PIN dà errore\n"
            "  certificati\n"
            "      (solo su Windows) elenca i certificati dell'archivio personale che possono firmare (con\n"
            "      chiave privata e l'uso per la firma digitale o il non ripudio): nome, titolare, chi lo ha\n"
            "      emesso, validità, impronta SHA-1\n"
            "  verify FILE\n"
            "      controlla lo schema e, per ogni firma, il nome del firmatario (CN del certificato) e se\n"
            "      la firma è valida. La verifica usa il certificato contenuto nella firma: non controlla\n"
            "      che sia stato emesso da un'autorità qualificata\n"
            "\n"
            "Opzioni:\n") +
            platform::kInfoOptionsHelp +
            "\n"
            "Stato di uscita:\n"
            "  0  flusso conforme (validate), firmato (sign), conforme e con tutte le firme valide (verify)\n"
            "  1  flusso non conforme allo schema, o una firma mancante o non valida; nessun certificato\n"
            "      per la firma (certificati)\n"
            "  2  file illeggibile, non XML o non un flusso, password errata, certificato non trovato o\n"
            "      PIN non inserito, scrittura non riuscita, argomenti errati\n"
            "\n"
            "Esempi:\n"
            "  opitool validate flusso.xml\n"
            "  printf '%s\\n' \"$PASSWORD\" | opitool sign flusso.xml --pkcs12 dsga.p12\n"
            "  opitool certificati\n"
            "  opitool sign flusso.xml --certificato-archivio \"Maria Bianchi\"\n"
            "  opitool verify flusso.xml\n"};
    return usage;
}

}  // namespace opitool
