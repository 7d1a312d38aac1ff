#!/usr/bin/env bash
# Runs every benchmark beside its baseline at 1,000, 10,000, 100,000 and 1,000,000 rows and prints
# one table: the time of the program's side and of the baseline, their ratio, and the peak memory
# of each side's process (ProcessoMB, bench/Misura.h). Both sides of a ratio run in the same
# process one after the other, so that they share the machine's load; the benchmarks without row
# counts run once at their own size.
#
# Usage: bench/tabella.sh [build folder, default build]
#   QUORVAN_TABELLA_RIGHE  the row counts (default "1000 10000 100000 1000000")
#   QUORVAN_TABELLA_TEMPO  the least time of each measure, in seconds (default 0.5)
set -euo pipefail

cartella=$(cd "${1:-build}/bench" && pwd)
righe=${QUORVAN_TABELLA_RIGHE:-1000 10000 100000 1000000}
tempo=${QUORVAN_TABELLA_TEMPO:-0.5}
uscite=$(mktemp -d)
trap 'rm -rf "$uscite"' EXIT
export QUORVAN_BENCH_1M=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# program  how it takes its rows  program's side  baseline (several pairs of a program: one line each)
#   righe: the row count is the benchmark's argument; env: QUORVAN_BENCH_ROWS; fisso: its own size.
coppie='
ElenchiBench   righe BM_ElencoDistinte                BM_ElencoDistinteGrezzo
ElenchiBench   righe BM_Registro04                    BM_Registro04Grezzo
RicercheBench  righe BM_RicercaClienti                BM_RicercaClientiGrezza
CollegatiBench righe BM_RicercaChkCliC                BM_RicercaSqliteGrezzo
CollegatiBench righe BM_StampaCollegati               BM_StampaSqliteGrezzo
ChkMovBench    righe BM_RicercaChkMov                 BM_RicercaSqliteGrezzo
VisiteBench    righe BM_AperturaVisite                BM_AperturaVisiteGrezza
VisiteBench    righe BM_AperturaVisiteRelative        BM_AperturaVisiteRelativeGrezza
AggProdBench   righe BM_AggProdPrimaSchermata         BM_AggProdPrimaSchermataGrezza
AggProdBench   righe BM_AggProdClicIntestazione       BM_AggProdClicIntestazioneGrezza
GruppiBench    righe BM_Apri<Abbinamenti>             BM_Grezzo/Abbinamenti
GruppiBench    righe BM_Apri<GesTeam>                 BM_Grezzo/GesTeam
InsDistBench   righe BM_SalvataggioMotore             BM_SalvataggioSQLite
ReportBench    righe BM_ReportPdf                     BM_ReportPdfGrezzo
StatementBench righe BM_StampaInteressiMedi           BM_StampaInteressiGrezza
DaoBench       env   BM_ScanRecordset                 BM_ScanRaw
DaoBench       env   BM_ScanForwardOnly               BM_ScanRaw
DaoBench       env   BM_SeekRecordset                 BM_SeekRaw
DaoBench       env   BM_AddNewRecordset               BM_AddNewRaw
ClientiBench   fisso BM_CercaClienti/CodiceIntero     BM_CercaClientiGrezza/CodiceIntero
ClientiBench   fisso BM_CercaClienti/InizioCodice     BM_CercaClientiGrezza/InizioCodice
ClientiBench   fisso BM_Localita                      BM_LocalitaGrezza
GesMovimBench  fisso BM_ConfermaEdEliminaGesMovim     BM_SalvaEdEliminaSqliteGrezzo
TirBench       fisso BM_ZidevizAirX                   BM_SoloValoreAttuale
StartupBench   fisso BM_ProcessoProgramma/0/manual_time BM_ProcessoNudoQt/con_menu/0/manual_time
StartupBench   fisso BM_ProcessoProgramma/1/manual_time BM_ProcessoNudoQt/con_menu/1/manual_time
'

# A benchmark's name as a filter matches it alone.
esatto() { printf '%s' "$1" | sed 's/[][()|.*+?^$]/\\&/g'; }

# Runs the benchmarks named (one run, one process) into the JSON file given.
esegui() {
    local programma=$1 uscita=$2; shift 2
    local filtro
    filtro=$(printf '%s\n' "$@" | sort -u | while read -r n; do esatto "$n"; echo; done | paste -sd'|')
    "$cartella/$programma" --benchmark_filter="^($filtro)\$" --benchmark_min_time="$tempo" \
        --benchmark_format=json --benchmark_out="$uscita" --benchmark_out_format=json >/dev/null 2>"$uscita.err" ||
        echo "$programma failed: see its errors below" >&2
}

inizio=$(date +%s)
programmi=$(printf '%s\n' "$coppie" | awk 'NF {print $1}' | uniq)
for programma in $programmi; do
    modo=$(printf '%s\n' "$coppie" | awk -v p="$programma" '$1 == p {print $2; exit}')
    nomi=$(printf '%s\n' "$coppie" | awk -v p="$programma" '$1 == p {print $3; print $4}')
    if [ "$modo" = fisso ]; then
        esegui "$programma" "$uscite/$programma-0.json" $nomi
        continue
    fi
    for n in $righe; do
        if [ "$modo" = env ]; then
            QUORVAN_BENCH_ROWS=$n esegui "$programma" "$uscite/$programma-$n.json" $nomi
        else
            esegui "$programma" "$uscite/$programma-$n.json" $(for x in $nomi; do echo "$x/$n"; done)
        fi
    done
done

printf '%s\n' "$coppie" >"$uscite/coppie"
python3 - "$uscite" "$righe" <<'PYTHON'
import json, os, sys
cartella, righe = sys.argv[1], sys.argv[2].split()

def misure(file):
    if not os.path.exists(file):
        return {}
    with open(file) as f:
        return {b["name"]: b for b in json.load(f).get("benchmarks", [])}

def ms(b):
    scala = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scala

def mb(b):
    return "%.0f" % b["ProcessoMB"] if "ProcessoMB" in b else "-"

print("%-46s %9s %12s %12s %8s %10s %10s" % ("benchmark / baseline", "rows", "program ms", "baseline ms",
                                            "ratio", "prog. MB", "base MB"))
for riga in open(os.path.join(cartella, "coppie")):
    campi = riga.split()
    if not campi:
        continue
    programma, modo, nostro, base = campi
    prove = [("0", "")] if modo == "fisso" else [(n, n) for n in righe]
    for n, mostrato in prove:
        tutte = misure(os.path.join(cartella, "%s-%s.json" % (programma, n)))
        chiave = (lambda x: x + "/" + n) if modo == "righe" else (lambda x: x)
        a, b = tutte.get(chiave(nostro)), tutte.get(chiave(base))
        nome = "%s: %s" % (programma, nostro.replace("BM_", "").split("/manual_time")[0])
        if not a or not b or a.get("error_occurred") or b.get("error_occurred"):
            print("%-46s %9s %12s" % (nome[:46], mostrato, "not measured"))
            continue
        print("%-46s %9s %12.2f %12.2f %7.2fx %10s %10s" % (nome[:46], mostrato, ms(a), ms(b), ms(a) / ms(b), mb(a), mb(b)))
PYTHON

for f in "$uscite"/*.err; do
    if grep -qiE 'abort|error|failed' "$f"; then
        echo "--- $(basename "$f" .json.err)" && grep -iE 'abort|error|failed' "$f" | head -5
    fi
done
echo "Taken in $(( $(date +%s) - inizio )) s."
