import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { StepStatus } from '../types';
import { StepIcon } from './StepIcon';

describe('StepIcon', () => {
  it.each(['ok', 'skipped', 'failed', 'running', 'pending', 'whatever'])('icon for %s', (status) => {
    const { container } = render(<StepIcon status={status as StepStatus} />);
    const want = ['ok', 'skipped', 'failed', 'running'].includes(status) ? status : 'pending';
    expect((container.firstChild as HTMLElement).dataset.status).toBe(want);
  });
});
