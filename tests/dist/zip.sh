# Sourced by the distribution's tests: the source date the distribution is
# dated with, and what makes one of its zip archives the same on every
# build machine.
#
#   dist_epoch CHANGELOG
#       prints SOURCE_DATE_EPOCH when it is set, else the date of the
#       changelog's newest entry, in seconds
#   dist_zip_plain ZIP LABEL ORIGIN EPOCH
#       tells, through the caller's `say` (LABEL starts each message),
#       where ZIP does not test whole, or an entry is not marked as made
#       on ORIGIN ("MS-DOS" or "Unix"), carries an extra field (Unix times
#       and owners), or is not dated EPOCH read in UTC

dist_epoch() { echo "${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$1" -STimestamp)}"; }

dist_zip_plain() {
  local zip=$1 label=$2 origin=$3 epoch=$4 entries dates
  unzip -tqq "$zip" >/dev/null 2>&1 || say "$label does not test whole: $(unzip -tq "$zip" 2>&1)"
  entries=$(unzip -Z1 "$zip" | wc -l)
  [ "$(unzip -Zv "$zip" | grep -c "of origin: *$origin")" = "$entries" ] ||
    say "$label: not every entry is marked as made on $origin"
  [ "$(unzip -Zv "$zip" | grep -c 'length of extra field: *0 bytes')" = "$entries" ] ||
    say "$label: entries carry extra fields"
  dates=$(TZ=UTC unzip -Z -T "$zip" | awk '/^[-d]/ {print $7}' | sort -u)
  [ "$dates" = "$(date -u -d "@$epoch" +%Y%m%d.%H%M%S)" ] ||
    say "$label's dates are $dates, not $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
}
