import { render } from 'preact';
// The theme comes first so that component style sheets build on it.
import './styles/theme.css';
import './styles/base.css';
import { AppRoot } from './app/AppRoot';
import { limitEditHistory } from './app/editHistory';

limitEditHistory();
render(<AppRoot />, document.getElementById('root')!);
