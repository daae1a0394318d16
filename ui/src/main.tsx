import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import './index.css';
import { SetupApp } from './components/SetupApp';

// The first render runs at once, inside this script, with its effects: the start-up calls and the
// request to show the window leave as soon as the first screen is in the document, instead of
// waiting for the scheduler's next task and the browser's rendering work in between.
const root = createRoot(document.getElementById('root')!);
flushSync(() =>
  root.render(
    <StrictMode>
      <SetupApp />
    </StrictMode>,
  ),
);
