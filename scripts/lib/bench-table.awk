# Joins the summary tables that the native and the win32 benchmark programs
# print into one Markdown table, a row a case in the order the cases first
# appear:
#
#   awk -f scripts/lib/bench-table.awk NATIVE-OUTPUT WIN32-OUTPUT
#
# A summary row is "| case | median | spread | reference | ratio | target |",
# its target "<= 1.6 met", "<= 1.6 NOT MET" or "<= 1.3 (native)". In the
# joined table a median per sample is shown in ns and a target as
# "<= 1.6: NATIVE-VERDICT / WIN32-VERDICT".
function trim(text) {
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    return text
}

function verdict(target) {
    if (target == "") {
        return "—"
    }
    sub(/^<= [0-9.]+ /, "", target)
    return target == "(native)" ? "native only" : target
}

FNR == 1 { side++ }

/^\| / {
    split($0, field, "|")
    name = trim(field[2])
    if (name == "case" || name ~ /^-+$/) {
        next
    }
    if (!(name in seen)) {
        seen[name] = 1
        order[++count] = name
    }
    key = side SUBSEP name
    median = trim(field[3])
    sub(/ns\/sample$/, "ns", median)
    medianOf[key] = median
    spreadOf[key] = trim(field[4])
    if (trim(field[5]) != "") {
        referenceOf[name] = trim(field[5])
    }
    ratioOf[key] = trim(field[6])
    targetOf[key] = trim(field[7])
}

END {
    print "| case | reference | native median | spread | ratio | win32 median | spread | ratio | target |"
    print "|---|---|---|---|---|---|---|---|---|"
    for (i = 1; i <= count; i++) {
        name = order[i]
        row = "| " name " | " referenceOf[name]
        bound = ""
        for (s = 1; s <= 2; s++) {
            key = s SUBSEP name
            if (key in medianOf) {
                row = row " | " medianOf[key] " | " spreadOf[key] " | " ratioOf[key]
            } else {
                row = row " | — |  | "
            }
            if (match(targetOf[key], /^<= [0-9.]+/)) {
                bound = substr(targetOf[key], 1, RLENGTH)
            }
        }
        target = ""
        if (bound != "") {
            target = bound ": " verdict(targetOf[1 SUBSEP name]) " / " verdict(targetOf[2 SUBSEP name])
        }
        print row " | " target " |"
    }
}
