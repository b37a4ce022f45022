// Writes the package's copyright file: the project's own notice followed by the
// licences of the packages the page bundles, as the page build collects them. A
// licence whose full text Debian keeps in /usr/share/common-licenses is named
// there instead of repeated, as Debian policy asks.
// Usage: node write-copyright.mjs <notice> <bundled licences> <output>
import { readFileSync, writeFileSync } from 'node:fs';

const [notice, bundled, output] = process.argv.slice(2);
const COMMON = [
  {
    start: /^\s*Apache License\s*\n\s*Version 2\.0, January 2004/m,
    name: 'the Apache License, Version 2.0',
    path: '/usr/share/common-licenses/Apache-2.0',
  },
];

// Each bundled package is a section headed "## name - version (licence)".
const sections = readFileSync(bundled, 'utf8').split(/^(?=## )/m);
const shortened = sections.map((section) => {
  for (const { start, name, path } of COMMON) {
    const found = start.exec(section);
    if (found) {
      return `${section.slice(0, found.index).trimEnd()}\n\nOn Debian systems, the full text of ${name} is in ${path}.\n\n`;
    }
  }
  return section;
});
writeFileSync(output, readFileSync(notice, 'utf8') + shortened.join(''));
