# Sourced by the build scripts: what every build of them shares.
#   lanceur  the compiler launcher options for cmake: ccache when it is installed (scripts/setup.sh
#            installs it), nothing otherwise
#   coeurs   the number of cores this process may run on (nproc follows taskset and cgroups)
lanceur=()
if command -v ccache >/dev/null; then
  lanceur=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
coeurs="$(nproc 2>/dev/null || echo 2)"
