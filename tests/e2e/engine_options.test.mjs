// The engine's web process starts with the program's choice of engine options (scripts without
// the last optimising tier, pages painted on the CPU), each of which a value the user set wins.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { app_test } from './lib/app.mjs';
import { child_pids, process_name } from './lib/processes.mjs';

function web_process_environment(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; ++i) tree.push(...child_pids(tree[i]));
  const web = tree.filter((each) => process_name(each)?.startsWith('WebKitWebProc'));
  assert.equal(web.length, 1, `one web process under the program (found ${web.length})`);
  return readFileSync(`/proc/${web[0]}/environ`, 'latin1').split('\0');
}

const OPTIONS = [
  { name: 'JSC_useFTLJIT', chosen: 'false', other: 'true' },
  { name: 'WEBKIT_SKIA_ENABLE_CPU_RENDERING', chosen: '1', other: '0' },
];

const CASES = [
  { what: 'unset', given: () => ({}), want: (option) => option.chosen },
  { what: 'set by the user', given: (option) => ({ [option.name]: option.other }), want: (option) => option.other },
];

for (const { what, given, want } of CASES) {
  const env = Object.assign({}, ...OPTIONS.map(given));
  app_test(
    `with the engine options ${what} the web process starts with ${OPTIONS.map((o) => `${o.name}=${want(o)}`).join(', ')}`,
    async (app) => {
      const environment = web_process_environment(app.pid);
      for (const option of OPTIONS) {
        const found = environment.filter((entry) => entry.startsWith(`${option.name}=`));
        assert.deepEqual(found, [`${option.name}=${want(option)}`]);
      }
    },
    { launch_options: { env } },
  );
}
