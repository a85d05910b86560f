// The scratchpad's editor as a user sees it: the text of its shown lines, without the
// placeholder. The editor draws only the lines in sight (and a margin around them), so a long
// text is read from the saved store file instead.
export const SCRATCHPAD = '.scratchpad-text';

// A page function (as source) from the editor's content element to its shown text, or null.
export const EDITOR_TEXT = `(content) => content === null ? null : [...content.querySelectorAll('.cm-line')]
  .map((line) => [...line.childNodes]
    .filter((node) => !(node.classList && node.classList.contains('cm-placeholder')))
    .map((node) => node.textContent).join(''))
  .join('\\n')`;

export const scratchpad_text = (app) =>
  app.script(`return (${EDITOR_TEXT})(document.querySelector('${SCRATCHPAD}'))`);

export const scratchpad_focused = (app) =>
  app.script(`return document.activeElement === document.querySelector('${SCRATCHPAD}')`);
