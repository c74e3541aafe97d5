/*
 * Holds the Italian help text of cdstool in a single object, which the program hands to the
 * platform's handling of information options and of rejected command lines.
 */
#include "tools/cdstool_usage.h"

namespace cdstool {

const platform::ProgramUsage& ProgramUsage() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The first literals are wrapped in std::string because two plain literals cannot be
    // joined with +.
    static const platform::ProgramUsage usage{
        "cdstool", "mostra e converte i file dei client dataset",
        std::string(
            "Sintassi:\n"
            "  cdstool dump FILE\n"
            "  cdstool convert ORIGINE DESTINAZIONE --to xml|binary\n"
            "  cdstool --help | --version\n"
            "\n"
            "Descrizione:\n"
            "Legge un file di client dataset (pacchetto dati XML o binario).\n"
            "\n"
            "Comandi:\n"
            "  dump FILE\n"
            "      mostra le definizioni dei campi e poi un record per riga, con i pacchetti annidati\n"
            "      rientrati, sullo standard output\n"
            "  convert ORIGINE DESTINAZIONE --to xml|binary\n"
            "      riscrive il pacchetto dati nella forma indicata; da un file non valido non scrive\n"
            "      nulla\n"
            "\n"
            "Opzioni:\n") +
            platform::kInfoOptionsHelp +
            "\n"
            "Stato di uscita:\n"
            "  0  fatto\n"
            "  2  file illeggibile o non valido, scrittura non riuscita, argomenti errati\n"
            "\n"
            "Esempi:\n"
            "  cdstool dump usr/zel/inviaFlusso.cds\n"
            "  cdstool convert DISTINTE.xml DISTINTE.cds --to binary\n"};
    return usage;
}

}  // namespace cdstool
