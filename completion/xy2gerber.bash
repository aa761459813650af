# Bash completion for xy2gerber: its options, the values of those that take
# a word from a fixed set, and file names for FROM, TO and AP: the one
# argument "FROM TO AP", or each of the three words.
# Installed as share/bash-completion/completions/xy2gerber, where
# bash-completion loads it the first time xy2gerber is completed; it needs
# nothing of bash-completion itself, so `source` works too.

_xy2gerber() {
  local options='--columns --skip --comments --strict --units --x2 --table --separator --side
    --side-column --sizes --offset --scale --components --copper-layers --bottom-x --bottom-rotation --summary --preview --quiet --force --help --version'
  local valued=' --columns --skip --comments --units --separator --side --side-column --sizes --offset --scale --copper-layers --bottom-x --bottom-rotation --preview '
  local cur=${COMP_WORDS[COMP_CWORD]} word pending='' option='' ended='' arguments=0 i
  COMPREPLY=()

  # What the words before the cursor were: options, their values, the end
  # of the options (--) and the argument. Bash splits "--units=mm" into
  # "--units", "=" and "mm".
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $pending ]]; then
      [[ $word == = ]] || pending=''
    elif [[ -z $ended && $word == -- ]]; then
      ended=1
    elif [[ -z $ended && $word == --* ]]; then
      [[ $valued == *" $word "* ]] && pending=$word
    else
      arguments=$((arguments + 1))
    fi
  done

  local prefix=''
  if [[ -n $pending ]]; then
    option=$pending
    [[ $cur == = ]] && cur=''
  elif [[ -z $ended && $cur == --*=* ]]; then
    # "=" not among the word breaks: the value is completed inside the word.
    option=${cur%%=*}
    prefix=$option=
    cur=${cur#*=}
  fi

  if [[ -n $option ]]; then
    local values value
    case $option in
      --units) values='mm in mil' ;;
      --separator) values='comma semicolon tab blanks' ;;
      --side) values='top bottom' ;;
      --bottom-x) values='as-is negated' ;;
      --bottom-rotation) values='as-is 180-plus 180-minus' ;;
      --preview)
        # A file name: the picture to write.
        compopt -o filenames 2>/dev/null
        for value in $(compgen -f -- "$cur"); do
          COMPREPLY+=("$prefix$value")
        done
        return 0
        ;;
      *) return 0 ;;  # a number, characters or column names: nothing to offer
    esac
    for value in $(compgen -W "$values" -- "$cur"); do
      COMPREPLY+=("$prefix$value")
    done
    return 0
  fi

  # Options stand before FROM; file names for FROM and TO (and for the one
  # argument), none for AP, the third word.
  ((arguments < 2)) || return 0
  if ((arguments == 0)) && [[ -z $ended && $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
  return 0
}

complete -F _xy2gerber xy2gerber
