import type { Language } from '../languages';
import type { Messages } from '../messageKeys';
import { de } from './de';
import { en } from './en';
import { es } from './es';
import { fr } from './fr';
import { ja } from './ja';
import { ko } from './ko';
import { ru } from './ru';
import { zh } from './zh';

export const MESSAGES: Readonly<Record<Language, Messages>> = { zh, en, ja, ko, de, es, fr, ru };
