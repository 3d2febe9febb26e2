// Reads a calendar file with ical.js and prints what a calendar program
// would show of it, one line per calendar, event and occurrence:
//   CALENDAR|name|zones
//   EVENT|uid|summary|location|description|tzid|sequence
//   OCC|uid|local start YYYY-MM-DD HH:MM|local end HH:MM|UTC start YYYY-MM-DD HH:MM
// The zones come from the file's own VTIMEZONEs, as a mail client reads them.
import ICAL from 'ical.js';
import { readFileSync } from 'node:fs';

const calendar = new ICAL.Component(ICAL.parse(readFileSync(process.argv[2], 'utf8')));
const zones = calendar.getAllSubcomponents('vtimezone');
for (const zone of zones) ICAL.TimezoneService.register(zone);

const text = (component, name) => String(component.getFirstPropertyValue(name) ?? '');
const wall = (t) => t.toString().slice(0, 16).replace('T', ' ');
const utc = (t) => new Date(t.toUnixTime() * 1000).toISOString().slice(0, 16).replace('T', ' ');

console.log(['CALENDAR', text(calendar, 'x-wr-calname'), zones.map((z) => text(z, 'tzid')).join(',')].join('|'));
for (const vevent of calendar.getAllSubcomponents('vevent')) {
  const event = new ICAL.Event(vevent);
  const tzid = vevent.getFirstProperty('dtstart').getParameter('tzid') ?? '-';
  console.log(['EVENT', event.uid, event.summary, text(vevent, 'location'), event.description ?? '', tzid,
               text(vevent, 'sequence')].join('|'));
  const it = event.iterator();
  for (let start = it.next(), n = 0; start && n < 5000; start = it.next(), ++n) {
    const { endDate } = event.getOccurrenceDetails(start);
    console.log(['OCC', event.uid, wall(start), wall(endDate).slice(11), utc(start)].join('|'));
  }
}
