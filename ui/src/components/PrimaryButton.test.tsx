import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { DangerButton } from './DangerButton';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';

describe('PrimaryButton, SecondaryButton and DangerButton', () => {
  it('buttons are of type "button" with the caller classes after their own', () => {
    render(
      <div>
        <PrimaryButton className="extra-p" type="submit">
          P
        </PrimaryButton>
        <SecondaryButton className="extra-s">S</SecondaryButton>
        <DangerButton className="extra-d" disabled>
          D
        </DangerButton>
      </div>,
    );
    for (const [name, extra] of [
      ['P', 'extra-p'],
      ['S', 'extra-s'],
      ['D', 'extra-d'],
    ]) {
      const b = screen.getByRole('button', { name }) as HTMLButtonElement;
      expect(b.type).toBe('button');
      expect(b.className.endsWith(` ${extra}`)).toBe(true);
    }
    expect((screen.getByRole('button', { name: 'D' }) as HTMLButtonElement).disabled).toBe(true);
  });
});
