import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { SetupApp } from './components/SetupApp';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SetupApp />
  </StrictMode>,
);
