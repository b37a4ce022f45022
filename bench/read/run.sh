#!/usr/bin/env bash
# Benchmark of document reading (readMarkdown); not part of the tests.
#
# Generates Markdown test files in a temporary directory: valid UTF-8, UTF-16LE with a
# byte-order mark and gb18030 without one, each of about 1 MB and 100 MB. For every file it
# times readMarkdown (median of RUNS reads in one process, after one warm-up read) and, on the
# same file, `cat file > /dev/null` and iconv to UTF-8 (median of RUNS runs, each a new
# process), and prints throughput and the ratios.
#
# Environment:
#   BUILD_DIR  build directory to use (default: <repo>/build-bench, configured Release here)
#   RUNS       runs per measurement (default 5)
#   SIZES_MB   file sizes in MB (default "1 100")
#   KEEP=1     keep the generated files (their directory is printed)
set -euo pipefail

if [ -z "${EPOCHREALTIME:-}" ]; then
  echo "run.sh: needs bash 5 (EPOCHREALTIME)" >&2
  exit 1
fi

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$REPO/build-bench}
RUNS=${RUNS:-5}
SIZES_MB=${SIZES_MB:-"1 100"}

for tool in cmake iconv cat awk sort wc xargs grep; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is required" >&2; exit 1; }
done

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$REPO" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSKVO_BUILD_UI=OFF \
    -DSKVO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --target skvo_read_bench -j2 >/dev/null
BENCH="$BUILD_DIR/skvo_read_bench"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/skvo-read-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "files kept in $WORK"
else
  trap 'rm -rf "$WORK"' EXIT
fi

# --- corpus ------------------------------------------------------------------------------
# A block of typical Markdown: headings, prose in English and Chinese, a list, code, a table.
seed="$WORK/seed.md"
{
  for i in $(seq 1 40); do
    cat <<EOF
## 第 $i 节：Document reading

Markdown 是一种轻量级标记语言，用于编写文档、笔记和说明。This paragraph mixes English
text with 中文内容，包括标点符号（逗号、句号）和数字 $i，to look like a real bilingual note.

- 列表项一：读取文件并检测编码
- Item two: decode UTF-16 and GB18030 to UTF-8
- 列表项三：显示渲染结果 **粗体** 和 \`代码\`

\`\`\`cpp
auto file = readMarkdown(path);  // 注释：读取 $i
\`\`\`

| 名称 | Value | 说明 |
|------|-------|------|
| 编码 | UTF-8 | 默认 |

EOF
  done
} >"$seed"

# Repeats the seed block (whole blocks only, so every file stays well-formed) to >= $2 MB.
make_utf8() {
  local out=$1 target=$(($2 * 1000 * 1000)) seed_size
  seed_size=$(wc -c <"$seed")
  local copies=$(((target + seed_size - 1) / seed_size)) i
  for ((i = 0; i < copies; i++)); do printf '%s\n' "$seed"; done | xargs cat >"$out"
}

files=()
for mb in $SIZES_MB; do
  make_utf8 "$WORK/utf8-${mb}mb.md" "$mb"
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$WORK/utf8-${mb}mb.md"; } >"$WORK/utf16le-bom-${mb}mb.md"
  iconv -f UTF-8 -t GB18030 "$WORK/utf8-${mb}mb.md" >"$WORK/gb18030-${mb}mb.md"
  files+=("$WORK/utf8-${mb}mb.md" "$WORK/utf16le-bom-${mb}mb.md" "$WORK/gb18030-${mb}mb.md")
done

# --- measurements ------------------------------------------------------------------------
# Median wall time in seconds of a command (stdout to /dev/null), over RUNS runs; the clock
# is bash's own (EPOCHREALTIME, bash 5), so no extra process is timed.
median_seconds() {
  local -a times=()
  local i start end
  for ((i = 0; i < RUNS; i++)); do
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null
    end=${EPOCHREALTIME/[.,]/}
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.6f", m / 1e6 }'
}

echo "skvo readMarkdown benchmark: median of $RUNS runs, warm page cache; MB = 10^6 bytes"
echo "(cat and iconv times include starting a process, about 1 ms; it matters only at 1 MB)"
echo
printf '%-22s %8s %-17s %10s %9s %10s %9s %-22s %10s %9s\n' \
  file "MB" encoding "read ms" "read MB/s" "cat ms" "read/cat" "iconv" "iconv ms" "read/iconv"

for f in "${files[@]}"; do
  # The trace goes into the work directory, not to /tmp/skvo-opened.txt.
  read -r _ _ bytes encoding read_s read_mbs < <("$BENCH" --runs "$RUNS" --trace "$WORK/trace.txt" "$f" | grep '^RESULT')
  cat_s=$(median_seconds cat "$f")
  case "$(basename "$f")" in
    utf8-*) iconv_args=(-f UTF-8 -t UTF-8) ;;
    utf16le-*) iconv_args=(-f UTF-16 -t UTF-8) ;;
    gb18030-*) iconv_args=(-f GB18030 -t UTF-8) ;;
  esac
  iconv_s=$(median_seconds iconv "${iconv_args[@]}" "$f")
  awk -v name="$(basename "$f")" -v bytes="$bytes" -v enc="$encoding" -v r="$read_s" \
    -v mbs="$read_mbs" -v c="$cat_s" -v i="$iconv_s" -v iname="${iconv_args[1]}" 'BEGIN {
      printf "%-22s %8.1f %-17s %10.2f %9.0f %10.2f %9.2f %-22s %10.2f %9.3f\n",
        name, bytes / 1e6, enc, r * 1000, mbs, c * 1000, r / c, "iconv -f " iname, i * 1000, r / i
    }'
done
echo
echo "read/cat > 1: readMarkdown is slower than copying the file; read/iconv < 1: faster than iconv."
