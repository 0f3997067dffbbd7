# Shared by .ci/run and scripts/run-tests (sourced, not run): the Debian packages that
# the tests, the man page's checks and the package's checks need, the README's list.
prerequisites=(g++ clang libclang-rt-14-dev cmake ninja-build libgtest-dev libgmock-dev nlohmann-json3-dev tmux
               python3 groff-base mandoc man-db dpkg-dev file lintian systemd
               python3-html5lib python3-feedparser python3-pyte chromium)
# For scripts/check-cross, which CI runs after the test command: Debian's cross compilers
# for 64- and 32-bit ARM and s390x, and qemu-user to run what they build.
cross_prerequisites=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu qemu-user)
# For scripts/check-windows, which CI runs last: Debian's mingw-w64 compiler for 64-bit
# Windows, wine to run what it builds, and zip and unzip for the release zip.
windows_prerequisites=(g++-mingw-w64-x86-64-posix wine wine64 zip unzip)

# missing_prerequisites [PACKAGE...]: prints those of the packages (the test command's
# prerequisites unless others are named) that are not installed, one a line.
missing_prerequisites() {
  local package
  [ $# -gt 0 ] || set -- "${prerequisites[@]}"
  for package in "$@"; do
    [ "$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
      echo "$package"
  done
}

# sudo_unless_root [COMMAND]: COMMAND (or nothing) after "sudo" unless this is root
# already: the way to give a command that needs root.
sudo_unless_root() {
  if [ "$(id -u)" -eq 0 ]; then
    echo "${1:-}"
  else
    echo "sudo${1:+ $1}"
  fi
}
