/*
 * Supplies the program's name, its one-line description and its Italian help text as one shared
 * object. The text is put together from literals written here and two option blocks shared through
 * the platform library. It is plain prose: the modes, archive names, options and exit statuses in
 * it are not read from the mode table or the option parser, so a change to any of those has to be
 * repeated here by hand.
 */
#include "bankexport/usage.h"

namespace bankexport {

// The function has the same name as the type it returns, so inside bankexport the type must be
// written with its platform:: prefix; without it the name finds the function.
const platform::ProgramUsage& ProgramUsage() {
    // Built at the first call and kept until the program ends; later calls return the same object,
    // and the language makes that first construction happen once even when threads meet here. The
    // leading std::string is needed because two plain literals cannot be added with +.
    // Neighbouring literals are joined before any + is applied, so each line of help must carry
    // its own line break. The shared blocks are inserted as they are: the text before each one
    // ends with a line break, and the batch block must end with one too, or --lists would continue
    // its last line. A doubled backslash prints as one.
    static const platform::ProgramUsage usage{
        "bankexport", "scrive gli ordinativi delle distinte nei tracciati della banca tesoriera",
        std::string(
            "Sintassi:\n"
            "  bankexport MODO\n"
            "  bankexport MODO --batch --lists N,N,...|all [--id TESTO] [--id2 TESTO] --dest CARTELLA\n"
            "  bankexport MODO --batch --check --lists N,N,...|all [--id TESTO] [--id2 TESTO]\n"
            "  bankexport --help | --version\n"
            "\n"
            "Descrizione:\n"
            "Il programma gestionale scrive le distinte e gli ordinativi come pacchetti dati XML in una\n"
            "cartella di lavoro, ne fa la cartella corrente e avvia bankexport con la modalità della\n"
            "banca. La finestra offre le distinte datate oggi o prima; per ogni distinta scelta il\n"
            "programma scrive i mandati e le reversali nei file a record fissi della banca, poi li\n"
            "raccoglie in un archivio zip o li copia nella cartella scelta, e termina.\n"
            "\n"
            "Argomenti:\n"
            "  MODO\n"
            "      la banca: \"1\" tracciato ministeriale (tesmiur.zip), \"2\" Intesa (intesa.zip),\n"
            "      \"3\" Unicredit (unicredit.zip), \"4\" MPS (MPS.zip), \"5\" BancaRoma (BancaRoma.zip),\n"
            "      \"6\" SanPaolo, \"7\" flusso CBI (CBI.zip), \"8\" Popolare di Verona, \"9\" Popolare\n"
            "      della Marca, \"10\" BCC Euganea (BCCEuganea.zip), \"11\" BCC Terra d'Otranto\n"
            "      (BCCTerraOntrato.zip), \"12\" Veneto Banca, \"13\" CARICA, \"14\" tracciato\n"
            "      ministeriale con IBAN e tracciabilità, \"15\" flussi OPI per SIOPE+ (file XML da\n"
            "      firmare e consegnare al proprio intermediario, dopo il collaudo con la banca);\n"
            "      le modalità senza archivio copiano i file nella cartella scelta. Ogni altro valore\n"
            "      mostra la finestra senza esportare.\n"
            "\n"
            "Opzioni:\n") +
            platform::kBatchOptionsHelp +
            "  --lists N,N,...|all\n"
            "      le distinte da scrivere, per PROGRESSIVO_DISTINTA e in quell'ordine; all: tutte quelle\n"
            "      offerte, nell'ordine del file\n"
            "  --id TESTO, --id2 TESTO\n"
            "      i due identificativi assegnati dalla banca alla scuola (predefiniti: quelli di\n"
            "      Banca.ini), controllati come nella finestra\n"
            "  --codice-siope CODICE, --tramite-ente A2A-NNNNNNNN, --tramite-banca A2A-NNNNNNNN\n"
            "      modalità \"15\": il codice SIOPE dell'ente e i codici A2A dei due tramiti (predefiniti:\n"
            "      quelli di Banca.ini); --id è il codice dell'ente presso la banca, --id2 il codice IPA\n"
            "  --dest CARTELLA\n"
            "      la cartella di destinazione, al posto della scelta della cartella\n"
            "  --check\n"
            "      controlla gli ordinativi delle distinte scelte invece di esportarli (come il pulsante\n"
            "      \"Controlla Dati\"): il rapporto in CSV (separato da \";\", UTF-8, con la riga di\n"
            "      intestazione) sullo standard output; non scrive nulla\n" +
            platform::kInfoOptionsHelp +
            "\n"
            "Stato di uscita:\n"
            "  0  consegnato; con --check, nessun problema trovato (in finestra lo stato è sempre 0)\n"
            "  1  fermato da un controllo: identificativi mancanti, nessuna distinta scelta, niente da\n"
            "     esportare, modalità predefinita; con --check, anche problemi trovati negli ordinativi\n"
            "  2  errore: file di ingresso non valido, distinta illeggibile, scrittura, archivio, riga di\n"
            "     comando non valida\n"
            "\n"
            "File:\n"
            "  DISTINTE.xml, DATI_ISTITUTO.xml, MANDATI.xml, REVERSALI.xml\n"
            "      letti dalla cartella corrente, con ES_PROVENIENZA.xml, ES_PROVENIENZA_ANN.xml,\n"
            "      DETTAGLIO_MANDATO.xml, DETTAGLIO_REVERSALE.xml e, secondo la modalità, BOLLI.xml,\n"
            "      MOD_PAGAM.xml, CAUSALI.xml, INIZIO_FINE_ANNO_CORR.xml, LIQUIDAZIONI.xml\n"
            "  ReMa<n>.txt, Rev<n>.txt, Man<n>.txt\n"
            "      i file degli ordinativi, scritti nella cartella corrente (<n>: PROGRESSIVO_DISTINTA\n"
            "      in quattro cifre)\n"
            "  INSTALLAZIONE/usr/zel/xba/Banca.ini\n"
            "      gli identificativi per modalità (sezione Dati<modalità>), salvati dopo una consegna\n"
            "  var/log/Zel/Zelxba/\n"
            "      la cartella dei registri accanto al programma; quando non si può creare o scrivere\n"
            "      (come per un programma installato), $XDG_STATE_HOME/var/log/Zel/Zelxba/ (senza la\n"
            "      variabile: ~/.local/state/var/log/Zel/Zelxba/). La modalità \"7\" vi scrive\n"
            "      Zelxba_LogFile_<ggmmaaaa_hhmmss>.txt, i mandati scartati.\n" +
            "  /etc/kormavale/registry.ini\n"
            "      il sostituto del registro: il valore MainDir della sezione\n"
            "      [HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale] è la cartella di installazione (senza il\n"
            "      file o il valore: \"/\"); la variabile d'ambiente KORMAVALE_REGISTRY ne nomina un altro\n"
            "\n"
            "Esempi:\n"
            "  cd CARTELLA_DI_LAVORO && bankexport 2 --batch --lists all --id 12345 --id2 7654321 \\\n"
            "    --dest /tmp/banca\n"
            "  cd CARTELLA_DI_LAVORO && bankexport 8 --batch --lists 12,15 --dest /tmp/banca\n"
            "  cd CARTELLA_DI_LAVORO && bankexport 8 --batch --check --lists all > controllo.csv\n"};
    // The reference stays valid for the rest of the run, so a caller may keep it without copying
    // the text. With --check, the text above gives status 1 two meanings that CheckOrders keeps
    // apart: a stop before the check, where it returns no value, and a finished check with
    // findings, where it returns a list that is not empty. An empty list is the case for status 0.
    // A change to what CheckOrders returns therefore touches the exit statuses promised here.
    return usage;
}

}  // namespace bankexport
