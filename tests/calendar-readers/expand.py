# Reads a calendar file with icalendar and expands its events with
# recurring-ical-events (Debian's python3 packages), printing the same lines
# as expand.mjs:
#   CALENDAR|name|zones
#   EVENT|uid|summary|location|description|tzid|sequence
#   OCC|uid|local start YYYY-MM-DD HH:MM|local end HH:MM|UTC start YYYY-MM-DD HH:MM
import datetime
import sys

import icalendar
import recurring_ical_events

calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
zones = ','.join(str(z['TZID']) for z in calendar.walk('VTIMEZONE'))
print('|'.join(['CALENDAR', str(calendar.get('X-WR-CALNAME', '')), zones]))
for event in calendar.walk('VEVENT'):
    tzid = event['DTSTART'].params.get('TZID', '-')
    print('|'.join(['EVENT', str(event['UID']), str(event['SUMMARY']), str(event.get('LOCATION', '')),
                    str(event.get('DESCRIPTION', '')), tzid, str(event.get('SEQUENCE', ''))]))
for occurrence in recurring_ical_events.of(calendar).between((1970, 1, 1), (2200, 1, 1)):
    start, end = occurrence.decoded('DTSTART'), occurrence.decoded('DTEND')
    print('|'.join(['OCC', str(occurrence['UID']), start.strftime('%Y-%m-%d %H:%M'), end.strftime('%H:%M'),
                    start.astimezone(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M')]))
