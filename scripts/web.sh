#!/usr/bin/env bash
# Builds the web edition of VORN16 and VORN32 into build-web/ and serves it on
# 127.0.0.1 with the cross-origin isolation headers.
#   scripts/web.sh [--port N]     build, then serve on port N (default 8080)
#   scripts/web.sh --build-only   build only
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: the port must be a number from 1 to 65535" >&2
  exit 2
fi

# Emscripten and the font come from Debian packages, as everything else does.
scripts/install-deps.sh

# em++ finds its JavaScript tools (the optimiser's acorn) through Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"

if [ "$serve" -eq 1 ]; then
  exec python3 web/serve.py --port "$port" --directory build-web
fi
echo "The web edition is in build-web/ (index.html and its programs)."
