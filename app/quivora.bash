# bash completion for quivora: subcommands, their options and option values.
_quivora() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }

  local sub="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      forecast|path|sun|prefix|map|targets|solar) sub=${words[i]}; break ;;
    esac
  done

  case $sub:$prev in
    solar:--from)
      COMPREPLY=($(compgen -W "https://services.swpc.noaa.gov/text/" -- "$cur")); return ;;
  esac
  case $prev in
    --dir|--init|--zoneinfo)
      COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --keys|--dump|--dump-attrs|--out|--printer|--targets|--from|--calls|--solar)
      COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --format)
      case $sub in
        forecast) COMPREPLY=($(compgen -W "table text grid csv json png" -- "$cur")) ;;
        path|sun) COMPREPLY=($(compgen -W "text csv json" -- "$cur")) ;;
        solar) COMPREPLY=($(compgen -W "text json csv" -- "$cur")) ;;
        prefix) COMPREPLY=($(compgen -W "text json" -- "$cur")) ;;
        map) COMPREPLY=($(compgen -W "geojson csv png" -- "$cur")) ;;
      esac
      return ;;
    --units)
      COMPREPLY=($(compgen -W "mi km" -- "$cur")); return ;;
    --monitor)
      COMPREPLY=($(compgen -W "ega43 ega25 cgahi cgalo" -- "$cur")); return ;;
    --step)
      COMPREPLY=($(compgen -W "0.25 0.5 1 2 3 4" -- "$cur")); return ;;
    --adapter)
      COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9" -- "$cur")); return ;;
    --band)
      COMPREPLY=($(compgen -W "160 80 60 40 30 20 17 15 12 10 6" -- "$cur")); return ;;
    --to|--at|--home|--date|--flux|--aindex|--utc-offset|--target-utc-offset|--zone|--pick|--timeout)
      return ;;
  esac

  local opts
  case $sub in
    forecast) opts="--to --targets --all --units --target-utc-offset --home --utc-offset --zone --date --flux --aindex --solar --step --format --now --out --monitor --pick --dir --verbose --help" ;;
    path) opts="--to --units --home --format --pick --dir --verbose --help" ;;
    sun) opts="--at --date --format --pick --dir --verbose --help" ;;
    prefix) opts="--format --dir --verbose --help" ;;
    map) opts="--band --at --date --flux --aindex --solar --format --out --dir --verbose --help" ;;
    targets) opts="--from --calls --dry-run --dir --zoneinfo --help" ;;
    solar) opts="--fetch --from --timeout --quiet --date --format --dir --help" ;;
    *) opts="--init --dir --mono /B --adapter --date --printer --window --lines --headless --keys --dump --dump-attrs --help --version forecast path sun prefix map targets solar" ;;
  esac
  COMPREPLY=($(compgen -W "$opts" -- "$cur"))
}
complete -F _quivora quivora
