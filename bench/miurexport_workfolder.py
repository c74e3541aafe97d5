#!/usr/bin/env python3
"""Writes a working folder for `miurexport 1`: every dataset the monthly export
reads, as the host's XML data packets, for a made-up school.

    miurexport_workfolder.py OUT_DIR [--projects N] [--rows N] [--month M] [--seed S]

--rows is the number of dated income and expense rows, spread over the six
dated files; the financial sheets hold about four rows per project. The data
are balanced (no project fails the commitment check) and carry no entry that
makes an error line, so both archives are built."""
import argparse
import os
import random
from xml.sax.saxutils import quoteattr

SCHOOL = "ZZIC81500X"
YEAR = 2012


def packet(path, fields, rows):
    """fields: [(name, type, extra attrs)], rows: [dict name -> text or None]."""
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" standalone="yes"?>\n<DATAPACKET Version="2.0"><METADATA><FIELDS>')
        for name, kind, extra in fields:
            out.write('<FIELD attrname="%s" fieldtype="%s"%s/>' % (name, kind, extra))
        out.write('</FIELDS><PARAMS/></METADATA><ROWDATA>\n')
        parts = []
        for row in rows:
            attrs = "".join(" %s=%s" % (k, quoteattr(v)) for k, v in row.items() if v is not None)
            parts.append("<ROW%s/>\n" % attrs)
            if len(parts) >= 10000:
                out.write("".join(parts))
                parts = []
        out.write("".join(parts))
        out.write("</ROWDATA></DATAPACKET>\n")


def s(n):
    return ("string", ' WIDTH="%d"' % n)


def f(name, kind):
    if isinstance(kind, tuple):
        return (name, kind[0], kind[1])
    return (name, kind, ' SUBTYPE="Text"' if kind == "bin.hex" else "")


def amount(rng, low, high):
    return "%.2f" % rng.uniform(low, high)


def date(y, m, d):
    return "%04d%02d%02d" % (y, m, d)


MODEL_C = ('<ROOT_MODELLO_C Avanzo_Disavanzo_Presunto_Fine_Esercizio="0">'
           '<CONTO_CASSA><FONDO_CASSA_INIZIO_ESERCIZIO Fondo_Cassa_Inizio="15234,50" Fondo_Cassa_Inizio_Vincolato="1200"/>'
           '<SOMME_RISCOSSE><CONTO_COMPETENZA Somme_Competenza="80000" Somme_Competenza_Vincolato="5000,25" '
           'Pagamento_Competenza="0" Pagamento_Competenza_Vincolato="0"/>'
           '<CONTO_RESIDUI_ATTIVI_ESERCIZI_PREC Somme_Residui="3000" Somme_Residui_Vincolati="0"/></SOMME_RISCOSSE>'
           '<TOTALE_SOMME_FONDO Totale_Somme="0" Totale_Somme_Vincolate="0"/>'
           '<PAGAMENTI_ESEGUITI><CONTO_COMPETENZA Somme_Competenza="0" Somme_Competenza_Vincolato="0" '
           'Pagamento_Competenza="70500,10" Pagamento_Competenza_Vincolato="4000"/>'
           '<CONTO_RESIDUI_PASSIVI_ESERCIZI_PREC Pagamento_Residui="2500" Pagamento_Residui_Vincolato="0"/></PAGAMENTI_ESEGUITI>'
           '<FONDO_CASSA Fondo_Cassa="0" Fondo_Cassa_Vincolato="0"/></CONTO_CASSA>'
           '<AVANZO_COMPLESSIVO Differenza="0" Avanzo_Disavanzo_Complessivo="0">'
           '<RESIDUI_ATTIVI_CHIUSURA_ESERCIZIO Attivi_Esercizio="1500" Attivi_Anni_Precedenti="250,75" Totale_Attivi="0"/>'
           '<RESIDUI_PASSIVI_CHIUSURA_ESERCIZIO Passivi_Esercizio="900" Passivi_Anni_Precedenti="0" Totale_Passivi="0"/>'
           '</AVANZO_COMPLESSIVO>'
           '<INTEGRAZIONE_FINE_ESERCIZIO Riscossioni_Presunte_Fine_esercizio="0" Spese_Presunte_Fine_esercizio="0" '
           'Differenza_Riscossioni_Spese="0"><RESIDUI_CHIUSURA_ESERCIZIO Variazioni_Residui_Attivi="0" '
           'Variazioni_Residui_Passivi="-120,40" Differenza_Attivi_Passivi="0"/></INTEGRAZIONE_FINE_ESERCIZIO>'
           '</ROOT_MODELLO_C>')

DATES = ('<ROOT_DATE><DATA_DIRIGENTE Data_Predisposizione_dirigente="15/11/2011"/>'
         '<DATA_GIUNTA Data_Proposta_Giunta="20/11/2011"/>'
         '<DATA_CONSIGLIO Data_Approvazione_Consiglio="10/12/2011"/></ROOT_DATE>')

LETTERS = "AAPPPPPPGRZ"
DESCRIPTIONS = ["Funzionamento amministrativo", "Funzionamento didattico", "Spese di personale",
                "Progetto lettura", "Laboratorio di scienze", "Viaggi di istruzione", "Orientamento",
                "Sicurezza", "Gestione economica", "Fondo di riserva", "Disponibilit\u00e0 da programmare"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--projects", type=int, default=12)
    parser.add_argument("--rows", type=int, default=60)
    parser.add_argument("--month", type=int, default=1)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    p = lambda name: os.path.join(args.out, name)

    packet(p("mese.xml"), [f("MESE", "i4")], [{"MESE": str(args.month)}])
    packet(p("inizio_fine_anno_corr.xml"),
           [f("INIZIO_UTENTE", "date"), f("INIZIO_KORMA", "date"), f("FINE_UTENTE", "date"), f("FINE_KORMA", "date")],
           [{"INIZIO_KORMA": date(YEAR, 1, 1), "FINE_KORMA": date(YEAR, 12, 31)}])
    packet(p("itsprgan.xml"),
           [f("IDENTIFICATIVO", s(10)), f("COD_MECC", s(10)), f("ESERCIZIO_FIN", "i4"), f("DATE_XML", "bin.hex")],
           [{"IDENTIFICATIVO": SCHOOL, "COD_MECC": SCHOOL, "ESERCIZIO_FIN": str(YEAR), "DATE_XML": DATES}])

    # Projects: per letter numbered codes; "Z" is the reserve.
    projects = []
    counters = {}
    for i in range(args.projects):
        letter = LETTERS[i % len(LETTERS)]
        counters[letter] = counters.get(letter, 0) + 1
        projects.append({"ID_PROG": str(1000 + i), "COD_AGG": letter, "COD_PROG": "%s%d" % (letter, counters[letter]),
                         "DESC_PROG": "%s %d" % (DESCRIPTIONS[i % len(DESCRIPTIONS)], counters[letter]),
                         "INIZIO_PROG": date(YEAR, 1, 1), "FINE_PROG": None})
    packet(p("iprgatt.xml"),
           [f("ID_PROG", "i4"), f("COD_AGG", s(2)), f("COD_PROG", s(10)), f("DESC_PROG", s(80)),
            f("INIZIO_PROG", "date"), f("FINE_PROG", "date")], projects)

    ipcon = [{"COD_AGG": "%02d" % a, "COD_VOCE": "%02d" % v, "IMPORTO": amount(rng, 100, 20000)}
             for a in range(1, 8) for v in range(1, 4)]
    codes = [f("COD_AGG", s(4)), f("COD_VOCE", s(4)), f("IMPORTO", "r8")]
    packet(p("ipcon.xml"), codes, ipcon)
    packet(p("mpaent.xml"), codes, [dict(r, IMPORTO=amount(rng, -500, 500)) for r in ipcon])

    sheet_in = [f("ID_PROG", "i4"), f("ID_IMPORTO", "i4"), f("COD_AGG", s(4)), f("COD_VOCE", s(4)),
                f("IMPORTO", "r8"), f("IMPORTO_PREVISIONE", "r8"), f("ANNO_PREVISIONE", "i4")]
    sheet_out = [f("ID_PROG", "i4"), f("ID_IMPORTO", "i4"), f("COD_TIPO", s(4)), f("COD_CONTO", s(4)),
                 f("IMPORTO", "r8"), f("IMPORTO_PREVISIONE", "r8"), f("ANNO_PREVISIONE", "i4")]
    entrate, uscite, uscite_g, change_in, change_out = [], [], [], [], []
    key = 1
    for pr in projects:
        # The surplus (aggregate 1) covers every commitment of the project.
        entrate.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_AGG": "1", "COD_VOCE": "1",
                        "IMPORTO": "50000", "IMPORTO_PREVISIONE": "0", "ANNO_PREVISIONE": "0"})
        key += 1
        entrate.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_AGG": "02", "COD_VOCE": "01",
                        "IMPORTO": amount(rng, 100, 5000), "IMPORTO_PREVISIONE": amount(rng, 0, 900),
                        "ANNO_PREVISIONE": str(YEAR + 1)})
        key += 1
        for tipo in ("01", "02"):
            uscite.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_TIPO": tipo,
                           "COD_CONTO": str(rng.randint(1, 9)), "IMPORTO": amount(rng, 50, 3000),
                           "IMPORTO_PREVISIONE": "0", "ANNO_PREVISIONE": "0"})
            uscite_g.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_TIPO": tipo, "COD_CONTO": "0",
                             "IMPORTO": "0", "IMPORTO_PREVISIONE": "0", "ANNO_PREVISIONE": "0"})
            key += 1
        change_in.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_AGG": "05", "COD_VOCE": "02",
                          "IMPORTO": amount(rng, -300, 300)})
        change_out.append({"ID_PROG": pr["ID_PROG"], "ID_IMPORTO": str(key), "COD_TIPO": "02",
                           "COD_CONTO": str(rng.randint(1, 9)), "IMPORTO": amount(rng, -300, 300)})
        key += 1
    packet(p("ischfin_entrate.xml"), sheet_in, entrate)
    packet(p("ischfin_uscite.xml"), sheet_out, uscite)
    packet(p("ischfin_uscite_g.xml"), sheet_out, uscite_g)
    packet(p("mpasfin_entrate.xml"), sheet_in[:5], change_in)
    packet(p("mpasfin_uscite.xml"), sheet_out[:5], change_out)

    packet(p("isitamm.xml"), [f("IMPORTI_XML", "bin.hex")], [{"IMPORTI_XML": MODEL_C}])
    packet(p("ISCHFIN_Z01.xml"), [f("Importo", "r8")], [{"Importo": "1520.40"}])
    packet(p("MPASFINZ.xml"), [f("IMPORTO", "r8")], [{"IMPORTO": "-340.5"}])
    packet(p("IDGSITAM.xml"), [f("FONDO_CASSA_INIZIALE", "r8"), f("FONDO_CASSA_INIZIALE_VINC", "r8")],
           [{"FONDO_CASSA_INIZIALE": "15234.5", "FONDO_CASSA_INIZIALE_VINC": "1200"}])

    # Dated rows, sorted by date as the host writes them; one sixth per file.
    per_file = max(1, args.rows // 6)

    def dates(n):
        days = sorted(rng.randint(1, 28 + 0 * i) + 100 * rng.randint(1, args.month) for i in range(n))
        return [date(YEAR, d // 100, d % 100) for d in days]

    entr = [f("COMPRES", "i4"), f("COD_AGG", s(4)), f("COD_VPRO", s(4)), f("IMPORTO", "r8")]
    for name, field in (("IDGENTR_ACC.xml", "DATA_CARICAMENTO"), ("IDGENTR_REV.xml", "DATA_EMISSIONE")):
        rows = [{field: d, "COMPRES": str(rng.choice((1, 1, 2))), "COD_AGG": "%02d" % rng.randint(1, 7),
                 "COD_VPRO": "%02d" % rng.randint(1, 3), "IMPORTO": amount(rng, 1, 900)} for d in dates(per_file)]
        packet(p(name), [f(field, "date")] + entr, rows)

    entrd = [f("COMPRES", "i4"), f("Cod_Agg_Entrata", s(4)), f("Cod_Vpro_Entrata", s(4)),
             f("Cod_Agg_Spesa", s(4)), f("Cod_Vpro_Spesa", s(10)), f("IMPORTO", "r8")]
    for name, field in (("IDGENTRD_ACC.xml", "DATA_CARICAMENTO"), ("IDGENTRD_REV.xml", "DATA_EMISSIONE")):
        rows = []
        for d in dates(per_file):
            pr = rng.choice(projects)
            rows.append({field: d, "COMPRES": "1", "Cod_Agg_Entrata": "%02d" % rng.randint(1, 7),
                         "Cod_Vpro_Entrata": "%02d" % rng.randint(1, 3), "Cod_Agg_Spesa": pr["COD_AGG"],
                         "Cod_Vpro_Spesa": pr["COD_PROG"], "IMPORTO": amount(rng, 1, 900)})
        packet(p(name), [f(field, "date")] + entrd, rows)

    spese = [f("COMPRES", "i4"), f("ID_PROG", "i4"), f("COD_TIM", s(4)), f("COD_CNT", s(4)), f("CODICE", s(10)),
             f("IMPORTO", "r8")]
    for name, field in (("IDGSPESE_IMP.xml", "DATA_CARICAMENTO"), ("IDGSPESE_MAN.xml", "DATA_EMISSIONE")):
        rows = []
        for n, d in enumerate(dates(per_file), 1):
            pr = rng.choice(projects)
            rows.append({field: d, "COMPRES": str(rng.choice((1, 1, 2))), "ID_PROG": pr["ID_PROG"],
                         "COD_TIM": "%02d" % rng.randint(1, 4), "COD_CNT": str(rng.randint(1, 9)),
                         "CODICE": str(n), "IMPORTO": amount(rng, 1, 50)})
        packet(p(name), [f(field, "date")] + spese, rows)


if __name__ == "__main__":
    main()
