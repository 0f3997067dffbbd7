# Shared by scripts/check-builds and scripts/check-deb (sourced, not run): the marks that
# the hardening Debian builds with leaves in a program, looked for as hardening-check
# does.

# fortified_if_gcc BUILD_DIR: "fortified" when the build's compiler is GCC, the one
# whose fortified calls show in the program.
fortified_if_gcc() {
  grep -qs 'set(CMAKE_CXX_COMPILER_ID "GNU")' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake &&
    echo fortified
  return 0
}

# expect_hardened PROGRAM [fortified]: fails, naming each mark that is missing, unless
# PROGRAM is a position-independent executable whose relocations are bound at start and
# then made read-only, and that calls the stack protector's check; with "fortified",
# also a fortified C library function. (GCC fortifies the program's snprintf; clang 14
# turns it back into the plain call, as the destination's size is not known to it.)
expect_hardened() {
  local program=$1 fortified=${2:-} missing=()
  readelf -hW "$program" | grep -Eq 'Type: +DYN' || missing+=("PIE (ELF type DYN)")
  readelf -dW "$program" | grep -Eq 'FLAGS_1.* PIE' || missing+=("PIE (FLAGS_1)")
  readelf -lW "$program" | grep -q 'GNU_RELRO' || missing+=("GNU_RELRO")
  readelf -dW "$program" | grep -q 'BIND_NOW' || missing+=("BIND_NOW")
  local symbols
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q ' __stack_chk_fail@' <<<"$symbols" || missing+=("stack protector")
  if [ "$fortified" = fortified ]; then
    grep -Eq ' __[a-z0-9_]+_chk@' <<<"$symbols" || missing+=("fortified functions")
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    local IFS=,
    echo "$program lacks the hardening: ${missing[*]}" >&2
    return 1
  fi
}
