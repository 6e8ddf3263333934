# Sourced by the scripts that run tests.

# run_ctest ARGUMENT...   runs ctest; fails if a test failed, or if any test
# did not run (skipped, disabled) unless CORVANE_ALLOW_SKIPS=1. The test
# program fails a run with a skipped test itself; this also catches the tests
# CTest itself leaves out.
run_ctest() {
    local output status=0
    output=$(mktemp)
    ctest "$@" 2>&1 | tee "$output"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    if grep -q '^The following tests did not run:' "$output" && [ "${CORVANE_ALLOW_SKIPS:-}" != 1 ]; then
        echo "== some tests did not run; CORVANE_ALLOW_SKIPS=1 lets a run pass without them"
        status=1
    fi
    rm -f "$output"
    return $status
}
