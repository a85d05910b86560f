// What a failed test leaves behind for a person to look at: a screenshot of the whole screen
// and the program's own output, in tests/e2e/.artifacts.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { ARTIFACTS_DIR } from './paths.mjs';
import { run } from './processes.mjs';

function file_stem(name) {
  const stamp = new Date().toISOString().replace(/[:.]/g, '-');
  return `${name.replace(/[^A-Za-z0-9_-]+/g, '_').slice(0, 80)}-${stamp}`;
}

export async function keep_evidence(name, display, texts = {}) {
  try {
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    const stem = path.join(ARTIFACTS_DIR, file_stem(name));
    if (display) {
      await run('import', ['-display', display, '-window', 'root', `${stem}.png`], { timeout_ms: 15000 });
    }
    for (const [label, text] of Object.entries(texts)) {
      if (text) writeFileSync(`${stem}.${label}.log`, text);
    }
    return stem;
  } catch {
    // Evidence is a courtesy; it must never hide the real failure.
    return null;
  }
}
