# Shared by .ci/run and scripts/run-tests (sourced, not run): the Debian packages that
# the tests, the man page's checks and the package's checks need, the README's list.
prerequisites=(g++ clang libclang-rt-14-dev cmake ninja-build libgtest-dev libgmock-dev tmux
               python3 groff-base mandoc man-db dpkg-dev file lintian systemd)

# missing_prerequisites: prints those of the packages that are not installed, one a line.
missing_prerequisites() {
  local package
  for package in "${prerequisites[@]}"; do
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
