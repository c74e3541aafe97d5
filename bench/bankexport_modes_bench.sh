#!/usr/bin/env bash
# Benchmark of the bank exporter on a year a hundred times larger than a
# school's: 200,000 mandati and 100,000 reversali over 200 lists, every list
# exported in one run, for each bank mode given (default: "4", "6" and "1").
#
#   bench/bankexport_modes_bench.sh [MODE...]
#
# BANKEXPORT names the program (default: a Release build in build-release).
# WORK names the folder for the generated data (default: a temporary folder,
# removed at the end; a WORK that already holds the data is used again).
# Prints, per mode, the CPU and wall times, the peak memory and the size of
# the order files written, from /usr/bin/time -v. The zip modes spend most of
# their time compressing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${BANKEXPORT:-$here/../build-release/src/bankexport/bankexport}"
modes=("$@")
[[ ${#modes[@]} -gt 0 ]] || modes=(4 6 1)

if [[ ! -x "$program" ]]; then
    echo "bankexport not found at $program: build it with" >&2
    echo "  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target bankexport" >&2
    exit 2
fi

owned_work=0
work="${WORK:-}"
if [[ -z "$work" ]]; then
    work="$(mktemp -d)"
    owned_work=1
fi
cleanup() { if [[ $owned_work -eq 1 ]]; then rm -rf "$work"; fi; }
trap cleanup EXIT

mkdir -p "$work/data" "$work/install" "$work/bin"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=%s/install/\n' "$work" > "$work/registry.ini"
# A private copy of the program keeps its log folder inside the bench folder.
cp "$program" "$work/bin/bankexport"

if [[ -f "$work/data/LIQUIDAZIONI.xml" ]]; then
    echo "Using the working folder in $work/data"
else
echo "Generating the working folder in $work/data ..."
python3 - "$work/data" <<'PY'
import os, sys
from xml.sax.saxutils import quoteattr

out = sys.argv[1]
LISTS, MANDATI_PER_LIST, REVERSALI_PER_LIST = 200, 1000, 500

def packet(name, fields, rows):
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>')
        for field in fields:
            f.write(field)
        f.write("</FIELDS><PARAMS/></METADATA><ROWDATA>")
        for row in rows:
            f.write("<ROW " + " ".join(f"{k}={quoteattr(str(v))}" for k, v in row.items()) + "/>")
        f.write("</ROWDATA></DATAPACKET>")

def s(name, width): return f'<FIELD attrname="{name}" fieldtype="string" WIDTH="{width}"/>'
def i(name): return f'<FIELD attrname="{name}" fieldtype="i4"/>'
def r(name): return f'<FIELD attrname="{name}" fieldtype="r8"/>'
def d(name): return f'<FIELD attrname="{name}" fieldtype="date"/>'
def m(name): return f'<FIELD attrname="{name}" fieldtype="bin.hex" SUBTYPE="Text"/>'

order_fields = [s("TIPO_RECORD", 2), s("TIPOFILE", 2), d("DATA_NASCITA_BEN"), i("ESTERA"),
                s("ABI_IST", 5), s("CAB_IST", 5), s("NUM_CC_IST", 12), i("ESERCIZIO_FIN"), i("COD_MOV"),
                d("DATA_EMISSIONE"), d("DATA_VALUTA"), d("DATA_SCADENZA"), r("IMPORTO"), r("IMPORTO_BOLLO"),
                i("BOLLO"), i("MOD_PAGAM"), i("ID_CAUSALE"), s("CAUSALE", 150), m("DETTAGLIO_CAUSALE"),
                s("ID_ANAGRAFICA", 10), s("COD_FISC_BEN", 16), s("PIVA_BEN", 11), s("RAG_SOC_BEN", 60),
                s("INDIRIZZO_BEN", 50), s("COMUNE_BEN", 30), s("CAP_BEN", 5), s("PROV_BEN", 2),
                s("NUM_CC_BEN", 12), s("ABI_BEN", 5), s("CAB_BEN", 5), s("CIN_BEN", 1), s("CUP", 50),
                s("QUIETANZANTE_BEN", 60), s("CIN_INT_BEN", 2), s("SPR_STATO_BEN", 2), s("IBAN_BEN", 34),
                s("STATO", 2), s("CININT", 2), s("CIN", 1), s("IBAN", 34), s("INPDAP", 10), s("CIG", 50),
                s("DURC", 50), i("MOD_PAGAMENTO"), r("SOMMA_RITENUTE")]

def order(n, kind):
    return {"TIPO_RECORD": "01", "TIPOFILE": kind[0].upper(), "DATA_NASCITA_BEN": "19800101", "ESTERA": 0,
            "ABI_IST": "03069", "CAB_IST": "03200", "NUM_CC_IST": "000000123456", "ESERCIZIO_FIN": 2024,
            "COD_MOV": n, "DATA_EMISSIONE": "20240310", "DATA_VALUTA": "20240315", "DATA_SCADENZA": "20240331",
            "IMPORTO": f"{(n % 9973) + 0.37:.2f}", "IMPORTO_BOLLO": "2", "BOLLO": 1 + n % 3,
            "MOD_PAGAM": 1 + n % 4, "ID_CAUSALE": 1, "CAUSALE": f"Fornitura {kind} {n}",
            "DETTAGLIO_CAUSALE": "" if n % 2 else f"dettaglio {n}\r\nseconda riga", "ID_ANAGRAFICA": str(n),
            "COD_FISC_BEN": "RSSMRA80A01H501U", "PIVA_BEN": "01234567890", "RAG_SOC_BEN": f"Fornitore {n}",
            "INDIRIZZO_BEN": "Via Roma 1", "COMUNE_BEN": "Roma", "CAP_BEN": "00100", "PROV_BEN": "RM",
            "NUM_CC_BEN": f"{n % 99999999:08d}", "ABI_BEN": "03069" if n % 2 else "05034", "CAB_BEN": "03200",
            "CIN_BEN": "X", "CUP": "", "QUIETANZANTE_BEN": f"Quietanzante {n}", "CIN_INT_BEN": "60",
            "SPR_STATO_BEN": "IT", "IBAN_BEN": "IT60X0306903200000001000123", "STATO": "IT", "CININT": "60",
            "CIN": "X", "IBAN": "IT60X0306903200000001000123", "INPDAP": "", "CIG": "", "DURC": "",
            "MOD_PAGAMENTO": 1, "SOMMA_RITENUTE": "1.5"}

mandati, reversali, lists = [], [], []
for l in range(LISTS):
    man_ids = list(range(l * MANDATI_PER_LIST + 1, (l + 1) * MANDATI_PER_LIST + 1))
    rev_ids = list(range(l * REVERSALI_PER_LIST + 1, (l + 1) * REVERSALI_PER_LIST + 1))
    movements = ("<MOVIMENTI><MANDATI>" +
                 "".join(f'<MANDATO idMandato="{k}" Codice_Man="M{k}" Importo_Man_Comp="1" Importo_Man_Res="0"/>'
                         for k in man_ids) +
                 "</MANDATI><REVERSALI>" +
                 "".join(f'<REVERSALE idReversale="{k}" Codice_Rev="R{k}" Importo_Rev_Comp="1" Importo_Rev_Res="0"/>'
                         for k in rev_ids) +
                 "</REVERSALI></MOVIMENTI>")
    lists.append({"ID_DISTINTA": l + 1, "PROGRESSIVO_DISTINTA": l + 1, "DATA_DISTINTA": "20240401",
                  "MOV_DISTINTA": movements, "IST_CASSIERE": "Banca di prova"})
    mandati += [dict(ID_MANDATO=k, TIPO_MAN=1 + k % 4, **order(k, "mandato")) for k in man_ids]
    reversali += [dict(ID_REVERSALE=k, TIPO_REV=1 + k % 4, **order(k, "reversale")) for k in rev_ids]

packet("DISTINTE.xml", [i("ID_DISTINTA"), i("PROGRESSIVO_DISTINTA"), d("DATA_DISTINTA"), m("MOV_DISTINTA"),
                        s("IST_CASSIERE", 100)], lists)
packet("MANDATI.xml", [i("ID_MANDATO"), i("TIPO_MAN")] + order_fields, mandati)
packet("REVERSALI.xml", [i("ID_REVERSALE"), i("TIPO_REV")] + order_fields, reversali)
packet("DATI_ISTITUTO.xml", [s("COD_MECC", 10), s("NOME_SCUOLA", 100), s("COD_FISC", 16)],
       [{"COD_MECC": "RMIC00000X", "NOME_SCUOLA": "Istituto Comprensivo di prova", "COD_FISC": "80000000000"}])
# Codes every mode takes: bank transfers and cash, never postal payments
# (those need checks of their own) nor discarded ones.
packet("MOD_PAGAM.xml", [i("ID_MPG"), s("COD_MPG_ALTER", 3)],
       [{"ID_MPG": 1, "COD_MPG_ALTER": "052"}, {"ID_MPG": 2, "COD_MPG_ALTER": "02"},
        {"ID_MPG": 3, "COD_MPG_ALTER": "B01"}, {"ID_MPG": 4, "COD_MPG_ALTER": "099"}])
packet("BOLLI.xml", [i("ID_BOLLO"), s("COD_BOLLO_ALTER", 3)],
       [{"ID_BOLLO": k, "COD_BOLLO_ALTER": f"00{k}"} for k in (1, 2, 3)])
packet("CAUSALI.xml", [i("ID_CPR"), s("COD_CPR_ALTER", 3)], [{"ID_CPR": 1, "COD_CPR_ALTER": "01"}])
packet("INIZIO_FINE_ANNO_CORR.xml", [d("INIZIO_UTENTE"), d("INIZIO_KORMA"), d("FINE_UTENTE"), d("FINE_KORMA")],
       [{"INIZIO_UTENTE": "20240101", "FINE_UTENTE": "20241231"}])
total = LISTS * MANDATI_PER_LIST
packet("ES_PROVENIENZA.xml", [i("ID_MOVIMENTO"), i("ES_PROVENIENZA")],
       [{"ID_MOVIMENTO": k, "ES_PROVENIENZA": 2023} for k in range(1, total + 1, 2)])
packet("ES_PROVENIENZA_ANN.xml", [i("ID_MOVIMENTO"), i("ES_PROVENIENZA")],
       [{"ID_MOVIMENTO": k, "ES_PROVENIENZA": 2024} for k in range(1, total + 1)])
packet("DETTAGLIO_MANDATO.xml", [i("ID_MOVIMENTO"), s("COD_TIPO", 3), s("COD_CONTO", 3), s("COD_PROGETTO", 7)],
       [{"ID_MOVIMENTO": k, "COD_TIPO": "A", "COD_CONTO": "1", "COD_PROGETTO": str(k % 50)} for k in range(1, total + 1)])
packet("DETTAGLIO_REVERSALE.xml", [i("ID_MOVIMENTO"), s("COD_AGGREGATO", 3), s("COD_VOCE", 3), s("VOCE", 7),
                                   s("SOTTOVOCE", 3)],
       [{"ID_MOVIMENTO": k, "COD_AGGREGATO": "1", "COD_VOCE": "2", "VOCE": "3", "SOTTOVOCE": "4"}
        for k in range(1, LISTS * REVERSALI_PER_LIST + 1)])
packet("LIQUIDAZIONI.xml", [i("ID_MANDATO"), r("Importo")], [])
PY
fi
du -sh "$work/data" | sed 's/^/working folder: /'

for mode in "${modes[@]}"; do
    run="$work/run-$mode"
    rm -rf "$run" && mkdir -p "$run/dest" && cp "$work/data"/*.xml "$run/"
    echo
    echo "== mode $mode: 200 lists, 200000 mandati, 100000 reversali"
    set +e
    (cd "$run" && KORMAVALE_REGISTRY="$work/registry.ini" /usr/bin/time -v "$work/bin/bankexport" "$mode" --batch \
        --dest "$run/dest" --lists all --id 123 --id2 45 > "$run/out.txt" 2> "$run/err.txt")
    status=$?
    set -e
    grep -E "Elapsed \(wall clock\)|Maximum resident set size|User time|System time" "$run/err.txt" | sed 's/^\s*/  /'
    if [[ $status -ne 0 ]]; then
        echo "  exit status $status:"
        grep -v -E "^\s|^Command being timed" "$run/err.txt" | grep -v "^STATUS" | head -5 | sed 's/^/    /'
        continue
    fi
    written=$(find "$run" -maxdepth 1 -name '*.txt' ! -name 'out.txt' ! -name 'err.txt' | wc -l)
    echo "  order files written: $written, $(du -ch "$run"/*.txt | tail -1 | cut -f1) in all"
done
