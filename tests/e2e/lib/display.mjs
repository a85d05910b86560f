// The X display the program runs on: the one given in KELVARN_TEST_DISPLAY, or a private Xvfb
// with a fixed 1920x1080 screen so that geometry checks do not depend on the machine.
import { start, stop, run, wait_until } from './processes.mjs';

export const SCREEN = { width: 1920, height: 1080 };

let own_server = null;
let display = null;

async function start_xvfb() {
  // -displayfd lets the server pick a free display number and tell us once it accepts clients.
  // -noreset: by default the server resets when its last client leaves and refuses connections
  // for that moment, so a program started right after another ended could not open the display.
  const child = start(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
  );
  let number = '';
  child.stdio[3].on('data', (chunk) => {
    number += chunk.toString();
  });
  await wait_until(() => /\d+\s*$/.test(number) && number.endsWith('\n'), {
    timeout_ms: 15000,
    what: `Xvfb to start (${child.output.trim()})`,
  });
  own_server = child;
  return `:${number.trim()}`;
}

export async function ensure_display() {
  if (display) return display;
  const given = process.env.KELVARN_TEST_DISPLAY;
  display = given ? given : await start_xvfb();
  const probe = await run('xdpyinfo', ['-display', display], { timeout_ms: 5000 });
  if (probe.code !== 0) throw new Error(`display ${display} is not usable: ${probe.stderr.trim()}`);
  return display;
}

export async function release_display() {
  const server = own_server;
  own_server = null;
  display = null;
  await stop(server);
}

export async function screen_size(on_display) {
  const info = await run('xdpyinfo', ['-display', on_display], { timeout_ms: 5000 });
  const match = /dimensions:\s+(\d+)x(\d+) pixels/.exec(info.stdout);
  if (!match) throw new Error(`cannot read the screen size of ${on_display}`);
  return { width: Number(match[1]), height: Number(match[2]) };
}
