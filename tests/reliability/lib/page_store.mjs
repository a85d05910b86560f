// Drives the store from inside the page, through the same bridge calls the interface makes.

// A state whose every part names its number, so that a mixed or short state cannot pass as whole.
export const BIG_STATE_SCRIPT = `
  window.__rel_state = (seq, tasks, pad) => ({
    tasks: Array.from({ length: tasks }, (_, i) => ({ id: 't' + i, text: 'task ' + i + ' of state ' + seq, done: false })),
    holsters: [], scratchpad: String(seq % 10).repeat(pad), activeHolsterId: null,
    sectionHeights: [33, 33, 34], fontSize: 13, seq });`;

// Starts an endless set+save loop in the page; window.__rel_saving / __rel_saved count it.
export const SAVE_LOOP_SCRIPT = `
  const [tasks, pad] = arguments;
  ${BIG_STATE_SCRIPT}
  const invoke = window.__KELVARN_INTERNALS__.invoke;
  window.__rel_saving = 0; window.__rel_saved = 0;
  (async () => {
    const rid = await invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } });
    for (let seq = 1; ; ++seq) {
      await invoke('plugin:store|set', { rid, key: 'appData', value: window.__rel_state(seq, tasks, pad) });
      window.__rel_saving = seq;
      await invoke('plugin:store|save', { rid });
      window.__rel_saved = seq;
    }
  })();
  return true;`;

// Whether a parsed store file holds one whole state of the loop above (or of the save loop tool).
export function whole_state(value, tasks, pad) {
  const data = value?.appData;
  if (!data || !Number.isInteger(data.seq)) return `no numbered state: ${JSON.stringify(value).slice(0, 80)}`;
  if (!Array.isArray(data.tasks) || data.tasks.length !== tasks) return `tasks: ${data.tasks?.length}`;
  if (typeof data.scratchpad !== 'string' || data.scratchpad.length !== pad) {
    return `scratchpad of ${data.scratchpad?.length} characters`;
  }
  const marker = ` of state ${data.seq}`;
  const mixed = data.tasks.findIndex((task) => !task.text.endsWith(marker));
  if (mixed >= 0) return `task ${mixed} belongs to another state: ${data.tasks[mixed].text}`;
  return null;
}
