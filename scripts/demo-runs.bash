# Shared by scripts/check-install and scripts/check-deb (sourced, not run): runs an
# installed fchron on a fresh copy of the demo BBS and holds its bulletin against the
# one the build's own fchron writes from the demo in the source tree.

demo_bulletin=tribbs/bulletin/UPLOAD.BBS

# run_on_demo_copy FCHRON DEMO WORK [ARGS...]: copies the demo BBS DEMO to WORK and runs
# FCHRON ARGS there, standard output in WORK.out and standard error in WORK.err; fails
# unless it exits with status 0 and leaves a bulletin.
run_on_demo_copy() {
  local fchron demo=$2 work=$3
  fchron=$(realpath "$1")
  shift 3
  rm -rf "$work"
  mkdir -p "${work%/*}"
  cp -r "$demo" "$work"
  local status=0
  (cd "$work" && "$fchron" "$@" </dev/null >"$work.out" 2>"$work.err") || status=$?
  if [ "$status" -ne 0 ] || [ ! -f "$work/$demo_bulletin" ]; then
    echo "$fchron $* in a copy of $demo: exit status $status, bulletin:" \
      "$(ls "$work/$demo_bulletin" 2>&1)" >&2
    cat "$work.err" >&2
    return 1
  fi
}

# expect_demo_runs FCHRON DEMO REFERENCE_FCHRON SCRATCH [plain|quiet]...: each named run
# of FCHRON on a copy of DEMO completes and writes the bulletin that REFERENCE_FCHRON
# writes from examples/. The plain run shows "Done!"; the quiet run prints nothing.
expect_demo_runs() {
  local fchron=$1 demo=$2 reference=$3 scratch=$4
  shift 4
  run_on_demo_copy "$reference" examples "$scratch/reference"
  local kind
  for kind in "$@"; do
    local work=$scratch/$kind
    if [ "$kind" = quiet ]; then
      run_on_demo_copy "$fchron" "$demo" "$work" --quiet
      if [ -s "$work.out" ] || [ -s "$work.err" ]; then
        echo "$fchron --quiet printed on a complete run:" >&2
        head -n 5 "$work.out" "$work.err" >&2
        return 1
      fi
    else
      run_on_demo_copy "$fchron" "$demo" "$work"
      if ! grep -q 'Done!' "$work.out"; then
        echo "$fchron on a copy of $demo did not show Done!" >&2
        return 1
      fi
    fi
    if ! cmp "$scratch/reference/$demo_bulletin" "$work/$demo_bulletin"; then
      echo "$fchron ($kind run) wrote another bulletin than $reference" >&2
      return 1
    fi
  done
}
