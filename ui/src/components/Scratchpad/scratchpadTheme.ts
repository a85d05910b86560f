import { EditorView } from '@codemirror/view';

// The editor drawn as the plain text area it replaced: the panel's colours, its font at the text
// size of the page, no padding of its own, the browser's own caret and selection, and the
// panel's thin scroll bar (a page-wide rule). Its search bar uses the same tokens.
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
    // Wrapped as a text area wraps: a space at a wrap hangs past the edge.
    '.cm-content.cm-lineWrapping': { whiteSpace: 'pre-wrap', overflowWrap: 'break-word', wordBreak: 'normal' },
    '.cm-line': { padding: '0' },
    '.cm-placeholder': { color: 'var(--muted)' },
    '.cm-panels': {
      backgroundColor: 'var(--surface)',
      color: 'var(--text)',
      fontSize: '0.75rem',
    },
    '.cm-panels-bottom': { borderTop: '1px solid var(--border)' },
    '.cm-panels-top': { borderBottom: '1px solid var(--border)' },
    '.cm-search': {
      display: 'flex',
      flexWrap: 'wrap',
      alignItems: 'center',
      gap: '0.25rem',
      padding: '0.25rem 1.25rem 0.25rem 0.25rem',
    },
    '.cm-search br': { display: 'none' },
    '.cm-search label': { color: 'var(--muted)', fontSize: '10px', whiteSpace: 'nowrap' },
    '.cm-search input[type=checkbox]': { accentColor: 'var(--accent)', verticalAlign: 'middle' },
    '.cm-textfield': {
      flex: '1 1 6rem',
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
