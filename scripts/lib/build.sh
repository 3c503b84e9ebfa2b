# Configures and builds Tessaryn's build tree for scripts/run and scripts/test.
# Sourced after deps.sh (it uses compiler_launcher_args).

# A CI run builds once from a clean checkout on a disk that may be small: there a
# precompiled header (some 150 MB per target) costs more disk than it saves time,
# and compiling the files of a target in batches saves the most. Day to day, the
# compiler cache and precompiled headers make rebuilds cheap, and batches would
# make a change to one file recompile its whole batch.
build_mode_args() {
    if [ -n "${CI:-}" ]; then
        echo "-DTESSARYN_PRECOMPILE_HEADERS=OFF -DTESSARYN_UNITY_BUILD=ON"
    else
        echo "-DTESSARYN_UNITY_BUILD=OFF"
    fi
}

# Configures the build tree. Its build mode and compiler launcher are chosen when it
# is first configured and kept after that: a change of either changes every compile
# command, so scripts/run after scripts/test (or the reverse, in CI or not) would
# otherwise rebuild everything the other one built.
configure_build_tree() {
    local build_dir=$1
    local configure=(cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release)
    if [ -f "$build_dir/CMakeCache.txt" ]; then
        # CMake would take a launcher from the environment into a tree made without one.
        env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER "${configure[@]}"
    else
        # shellcheck disable=SC2046
        "${configure[@]}" $(compiler_launcher_args) $(build_mode_args)
    fi
}
