import { render } from 'preact';
// The theme comes first so that component style sheets build on it.
import './styles/theme.css';
import './styles/base.css';
import { AppRoot } from './app/AppRoot';
import { limitEditHistory } from './app/editHistory';
import { keepFieldHistories } from './app/fieldHistory';
import { limitInputRecords } from './app/inputRecords';

limitEditHistory();
keepFieldHistories();
limitInputRecords();
render(<AppRoot />, document.getElementById('root')!);
