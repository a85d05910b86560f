import { EditorView } from '@codemirror/view';

// The editor drawn as the plain text area it replaced: the panel's colours, its font at the text
// size of the page, no padding of its own, the browser's own caret and selection, and the
// panel's thin scroll bar (a page-wide rule). Its search bar uses the same tokens.
// The tick of a checked box, in the page's background colour on the accent.
const CHECK_MARK =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 12"><path d="M2.5 6.2l2.3 2.3 4.7-4.9" fill="none" stroke="#0f0f11" stroke-width="1.6"/></svg>';

export const scratchpadTheme = EditorView.theme(
  {
    '&': {
      flex: '1',
      minHeight: '0',
      color: 'var(--text)',
      backgroundColor: 'transparent',
      fontSize: '0.75rem',
    },
    '&.cm-focused': { outline: 'none' },
    '.cm-scroller': {
      fontFamily: 'inherit',
      lineHeight: '1.625',
      overflowX: 'hidden',
      overflowY: 'auto',
    },
    '.cm-content': {
      padding: '0',
      caretColor: 'var(--text)',
      userSelect: 'text',
      WebkitUserSelect: 'text',
    },
    // Wrapped as a text area wraps: a space at a wrap hangs past the edge, and a word longer
    // than the line (an address, a key) breaks at the edge. `anywhere`, unlike `break-word`,
    // also lowers the content's least width, so the content never grows past the field.
    '.cm-content.cm-lineWrapping': { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', wordBreak: 'normal' },
    // A line that clips its overflow is where the engine fills a selection that runs past the
    // line's end out to the right edge, as the text area did; `clip` cannot be scrolled, so
    // the text never shifts within its line.
    '.cm-line': { padding: '0', overflowX: 'clip' },
    '.cm-placeholder': { color: 'var(--muted)' },
    '.cm-panels': {
      backgroundColor: 'var(--surface)',
      color: 'var(--text)',
      fontSize: '0.75rem',
    },
    '.cm-panels-bottom': { borderTop: '1px solid var(--border)' },
    '.cm-panels-top': { borderBottom: '1px solid var(--border)' },
    // The search bar in three tidy rows that fit the narrow panel at every text size: the search
    // field with its buttons, the options, the replace field with its buttons.
    '.cm-search': {
      display: 'flex',
      flexWrap: 'wrap',
      alignItems: 'center',
      gap: '0.125rem 0.25rem',
      padding: '0.25rem 1.25rem 0.25rem 0.25rem',
    },
    '.cm-search > *': { order: '1' },
    '.cm-search > label': { order: '3' },
    '.cm-search > [name=replace], .cm-search > [name=replace] ~ button': { order: '5' },
    // Line breaks between the rows: a flex item as wide as the bar.
    '.cm-search::before, .cm-search::after': { content: '""', flexBasis: '100%', height: '0' },
    '.cm-search::before': { order: '2' },
    '.cm-search::after': { order: '4' },
    '.cm-search br': { display: 'none' },
    '.cm-search label': {
      display: 'inline-flex',
      alignItems: 'center',
      gap: '0.25rem',
      margin: '0 0.375rem 0 0',
      color: 'var(--muted)',
      fontSize: '10px',
      whiteSpace: 'nowrap',
      cursor: 'pointer',
    },
    // Check boxes drawn as the task list draws its own, not by the system's theme.
    '.cm-search input[type=checkbox]': {
      appearance: 'none',
      WebkitAppearance: 'none',
      flex: '0 0 auto',
      width: '0.75rem',
      height: '0.75rem',
      margin: '0',
      border: '1px solid var(--border)',
      borderRadius: 'var(--radius-sm)',
      backgroundColor: 'var(--bg)',
      cursor: 'pointer',
    },
    '.cm-search input[type=checkbox]:checked': {
      borderColor: 'var(--accent)',
      backgroundColor: 'var(--accent)',
      backgroundImage: `url("data:image/svg+xml,${encodeURIComponent(CHECK_MARK)}")`,
      backgroundSize: '100% 100%',
    },
    '.cm-search input[type=checkbox]:focus-visible': { outline: '1px solid var(--accent)', outlineOffset: '1px' },
    '.cm-textfield': {
      flex: '1 1 4rem',
      minWidth: '0',
      margin: '0',
      fontSize: '0.75rem',
      color: 'var(--text)',
      backgroundColor: 'var(--bg)',
      border: '1px solid var(--border)',
      borderRadius: 'var(--radius)',
      padding: '0.125rem 0.375rem',
      userSelect: 'text',
      WebkitUserSelect: 'text',
    },
    '.cm-textfield:focus': { borderColor: 'var(--accent-50)' },
    '.cm-button': {
      margin: '0',
      fontSize: '10px',
      color: 'var(--muted)',
      backgroundImage: 'none',
      backgroundColor: 'transparent',
      border: '1px solid var(--border)',
      borderRadius: 'var(--radius)',
      padding: '0.125rem 0.5rem',
      cursor: 'pointer',
    },
    '.cm-button:hover': { color: 'var(--text)', borderColor: 'var(--border-80)' },
    '.cm-button:active': { backgroundImage: 'none', backgroundColor: 'var(--accent-10)' },
    '.cm-button:focus-visible': { outline: '1px solid var(--accent)', outlineOffset: '1px' },
    '.cm-search button[name=close]': {
      color: 'var(--muted)',
      cursor: 'pointer',
      fontSize: '0.875rem',
      right: '0.25rem',
    },
    '.cm-searchMatch': {
      backgroundColor: 'var(--accent-20)',
      outline: '1px solid var(--accent-40)',
    },
    '.cm-searchMatch-selected': { backgroundColor: 'var(--accent-50)' },
  },
  { dark: true },
);
