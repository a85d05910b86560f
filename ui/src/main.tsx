import { render } from 'preact';

function Placeholder() {
  return <div>Loading...</div>;
}

render(<Placeholder />, document.getElementById('root')!);
