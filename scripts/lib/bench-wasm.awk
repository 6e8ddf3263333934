# Joins the summary tables of the wasm build's timing loop and the native
# build's (the same cases, the same loop) into one Markdown table, a row a
# case in the wasm program's order, with each case's wasm median over its
# native one:
#
#   awk -f scripts/lib/bench-wasm.awk WASM-OUTPUT NATIVE-OUTPUT
#
# A summary row is "| case | median | spread | reference | ratio | target |".
function trim(text) {
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    return text
}

# A median in ns, from "1.234 ns/sample", "5.67 us" and the like.
function nanoseconds(median, value) {
    value = median + 0
    if (median ~ /us/) return value * 1000
    if (median ~ /ms/) return value * 1000000
    return value
}

FNR == 1 { side++ }

/^\| / {
    split($0, field, "|")
    name = trim(field[2])
    if (name == "case" || name ~ /^-+$/) {
        next
    }
    median = trim(field[3])
    if (side == 1) {
        order[++count] = name
        medianOf[name] = median
        sub(/ns\/sample$/, "ns", medianOf[name])
        spreadOf[name] = trim(field[4])
        referenceOf[name] = trim(field[5])
        ratioOf[name] = trim(field[6])
        targetOf[name] = trim(field[7])
    } else {
        nativeOf[name] = median
        sub(/ns\/sample$/, "ns", nativeOf[name])
    }
}

END {
    print "| case | reference | wasm median | spread | ratio | native median | wasm / native | target |"
    print "|---|---|---|---|---|---|---|---|"
    for (i = 1; i <= count; i++) {
        name = order[i]
        against = "—"
        if ((name in nativeOf) && nanoseconds(nativeOf[name]) > 0) {
            against = sprintf("%.2fx", nanoseconds(medianOf[name]) / nanoseconds(nativeOf[name]))
        }
        print "| " name " | " referenceOf[name] " | " medianOf[name] " | " spreadOf[name] " | " \
            ratioOf[name] " | " (name in nativeOf ? nativeOf[name] : "—") " | " against " | " targetOf[name] " |"
    }
}
