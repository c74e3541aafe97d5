/*
 * Holds the Italian help text of the program together with its name and one-line description, as a
 * single object built on first use. The text is joined from this program's own sections and two
 * blocks of option help that come from the platform code. Reading order is fixed by the order of
 * the joins: syntax, description, arguments, options, exit status, files and examples. Nothing
 * here parses the command line, so a change to an option, a default, an exit status or an input
 * file has to be repeated in this text by hand.
 */
#include "miurexport/usage.h"

namespace miurexport {

// The object is a local static: the first call builds it and later calls return the same one, so
// the reference stays good after the call. The language guarantees that the initialisation runs
// once even when several threads make the first call together.
const platform::ProgramUsage& ProgramUsage() {
    // The first run of literals is wrapped in std::string because two plain character pointers
    // cannot be added with +; from there on each + appends to a string. The batch options follow
    // directly on the "Opzioni:" heading and the information options close that list. Neither join
    // adds a line break of its own, so each shared block must end with one, or the next option or
    // the blank line before "Stato di uscita:" would run on from its last line.
    static const platform::ProgramUsage usage{
        "miurexport", "scrive i flussi del ministero dai dati contabili della scuola",
        std::string(
            "Sintassi:\n"
            "  miurexport MODO\n"
            "  miurexport 1|3 --batch --dest CARTELLA [--vipro yes|no] [--balance-check yes|no]\n"
            "    [--year AAAA] [--answer yes|no|cancel]...\n"
            "  miurexport 2 --batch --dest CARTELLA --approval GG/MM/AAAA --auditors GG/MM/AAAA\n"
            "    [--outcome no|yes|none]\n"
            "  miurexport 4 --batch --archive ARCHIVIO\n"
            "  miurexport --help | --version\n"
            "\n"
            "Descrizione:\n"
            "Il programma gestionale scrive i dati contabili della scuola come pacchetti dati XML nella\n"
            "cartella di lavoro, ne fa la cartella corrente e avvia miurexport con la modalità. I file\n"
            "dei flussi (testo separato da \"|\", Windows-1252, CR LF) restano nella cartella di lavoro;\n"
            "gli archivi zip e i registri degli errori vanno nella cartella di destinazione.\n"
            "\n"
            "Argomenti:\n"
            "  MODO\n"
            "      \"1\" dati di gestione del mese di riferimento (vidgest.<MESE><anno>.zip) e, a\n"
            "      richiesta, programma annuale (viproann<anno>.zip); \"3\" lo stesso per il semestre che\n"
            "      il mese chiude (vidgest<anno><mm>.zip); \"2\" conto consuntivo (vidcons<anno>.zip);\n"
            "      \"4\" rigenera il modello dei costi del personale in un archivio vidcons esistente\n"
            "\n"
            "Opzioni:\n") +
            platform::kBatchOptionsHelp +
            "  --dest CARTELLA\n"
            "      la cartella di destinazione degli archivi (modalità 1, 2 e 3)\n"
            "  --vipro yes|no\n"
            "      \"Esporta il file viproann.zip\" (predefinito: sì per gennaio soltanto)\n"
            "  --balance-check yes|no\n"
            "      il controllo \"Impegnato <= (Accertato + Avanzo)\" dei progetti (predefinito: yes)\n"
            "  --year AAAA\n"
            "      l'anno solare del mese di riferimento quando il periodo contabile è a cavallo di due\n"
            "      anni (predefinito: il primo); un errore se non è uno dei due\n"
            "  --approval GG/MM/AAAA, --auditors GG/MM/AAAA\n"
            "      la data di approvazione del consiglio e quella dei revisori (modalità 2)\n"
            "  --outcome no|yes|none\n"
            "      l'esito dei revisori (modalità 2; predefinito: none)\n"
            "  --archive ARCHIVIO\n"
            "      l'archivio vidcons da aggiornare (modalità 4)\n" +
            platform::kInfoOptionsHelp +
            "\n"
            "Stato di uscita:\n"
            "  0  esportazione completata e costruiti tutti gli archivi richiesti (in finestra lo\n"
            "     stato è sempre 0)\n"
            "  1  fermata a una condizione spiegata da un messaggio (itsprgan.xml vuoto, controllo\n"
            "     degli impegni rifiutato, Modello C dell'anno precedente mancante, righe di errore,\n"
            "     data o archivio mancante)\n"
            "  2  errore: file mancante o illeggibile, campo mancante, numero o data non validi,\n"
            "     scrittura o archivio non riusciti, riga di comando non valida\n"
            "\n"
            "File:\n"
            "  mese.xml, inizio_fine_anno_corr.xml, itsprgan.xml, iprgatt.xml, ...\n"
            "      modalità 1 e 3: letti dalla cartella corrente con ipcon.xml, ischfin_entrate.xml,\n"
            "      ischfin_uscite.xml, ischfin_uscite_g.xml, isitamm.xml, ISCHFIN_Z01.xml, mpaent.xml,\n"
            "      mpasfin_entrate.xml, mpasfin_uscite.xml, MPASFINZ.xml, IDGSITAM.xml, IDGENTR_ACC.xml,\n"
            "      IDGENTR_REV.xml, IDGENTRD_ACC.xml, IDGENTRD_REV.xml, IDGSPESE_IMP.xml,\n"
            "      IDGSPESE_MAN.xml\n"
            "  itsprgan.xml, C_MODK.xml, C_MODM.xml, C_MODLE_GEST.xml, C_MODLE_RIT.xml, ...\n"
            "      modalità 2 (con C_MODLU_GEST.xml e C_MODLU_RIT.xml); la modalità 4 legge C_MODM.xml\n"
            "  viproann.log.txt, vidgest.log.txt\n"
            "      nella cartella di destinazione: gli importi registrati su un tipo di spesa invece\n"
            "      che su un conto; la guida Zel_Export_MIUR_ERRORE.pdf accanto al programma si apre\n"
            "      quando c'è\n"
            "\n"
            "Esempi:\n"
            "  cd CARTELLA_DI_LAVORO && miurexport 1 --batch --dest /tmp/flussi --vipro yes\n"
            "  miurexport 2 --batch --dest /tmp/flussi --approval 28/04/2012 --auditors 15/04/2012 \\\n"
            "    --outcome yes\n"
            "  miurexport 4 --batch --archive /tmp/flussi/vidcons2011.zip\n"};
    return usage;
}

}  // namespace miurexport
