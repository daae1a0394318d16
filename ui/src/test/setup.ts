import { afterEach } from 'vitest';
import { cleanup, configure } from '@testing-library/react';

// Generous waits: CI machines may have only two cores.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
  delete window.__VANTORIN__;
});
