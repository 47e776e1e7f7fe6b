<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TProbe</name>
    <message>
        <source>Зонд</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>Измерить…</source>
        <translation>Measure…</translation>
    </message>
    <message>
        <source>Измерить зонд по записи его пар в одном давлении (каплер): широкополосный стационарный шум, расстояния между микрофонами из установок</source>
        <translation>Measure the probe from a recording of its pairs in one pressure (a coupler): steady broadband noise, the microphone spacings from the settings</translation>
    </message>
    <message>
        <source>Открыть…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Сделать текущим</source>
        <translation>Make current</translation>
    </message>
    <message>
        <source>Окна полос и мощности будут сверять полосы с этим зондом</source>
        <translation>The band and power windows will hold their bands against this probe</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Не сверять полосы ни с каким зондом</source>
        <translation>Hold the bands against no probe</translation>
    </message>
    <message>
        <source>δpI0 — индекс остаточной интенсивности (давление минус остаточная интенсивность), дБ: чем он больше, тем более реактивное поле измеряет зонд. φ — разность фаз микрофонов пары, γ² — когерентность.</source>
        <translation>δpI0 is the pressure-residual intensity index (pressure level less the residual intensity level), dB: the higher it is, the more reactive a field the probe can measure. φ is the phase difference of the pair's microphones, γ² the coherence.</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Измерение зонда…</source>
        <translation>Measuring the probe…</translation>
    </message>
    <message>
        <source>файл не прочитан</source>
        <translation>the file could not be read</translation>
    </message>
    <message>
        <source>запись не прочитана</source>
        <translation>the recording could not be read</translation>
    </message>
    <message>
        <source>Записи зонда (*.kvnb %1)</source>
        <translation>Probe recordings (*.kvnb %1)</translation>
    </message>
    <message>
        <source>Сегменты KVN (*.kvnb)</source>
        <translation>KVN segments (*.kvnb)</translation>
    </message>
    <message>
        <source>Звуковые файлы (%1)</source>
        <translation>Sound files (%1)</translation>
    </message>
    <message>
        <source>Файл зонда (*.json)</source>
        <translation>Probe file (*.json)</translation>
    </message>
    <message>
        <source>Зонд не измерен по записи
%1

%2</source>
        <translation>The probe was not measured from the recording
%1

%2</translation>
    </message>
    <message>
        <source>Файл зонда не прочитан
%1

%2</source>
        <translation>The probe file could not be read
%1

%2</translation>
    </message>
    <message>
        <source>Зонд не записан: в нём есть величина, которую файл не может хранить.</source>
        <translation>The probe was not written: it holds a value the file cannot keep.</translation>
    </message>
    <message>
        <source>Сначала сохраните зонд в файл: текущим становится файл зонда.</source>
        <translation>Save the probe to a file first: it is the probe file that becomes current.</translation>
    </message>
    <message>
        <source>Зонд останется текущим, пока программа не будет закрыта.</source>
        <translation>The probe stays current until the program is closed.</translation>
    </message>
    <message>
        <source>Зонд не показан: измерьте его по записи в каплере или откройте файл зонда.</source>
        <translation>No probe shown: measure one from a coupler recording or open a probe file.</translation>
    </message>
    <message>
        <source>не сохранён</source>
        <translation>not saved</translation>
    </message>
    <message>
        <source>Показан зонд: %1. Измерен %2 по записи %3; расстояния X / Y / Z %4 мм.</source>
        <translation>Shown probe: %1. Measured %2 from the recording %3; spacings X / Y / Z %4 mm.</translation>
    </message>
    <message>
        <source>Полоса, Гц</source>
        <translation>Band, Hz</translation>
    </message>
    <message>
        <source>%1: δpI0, дБ</source>
        <translation>%1: δpI0, dB</translation>
    </message>
    <message>
        <source>%1: φ, °</source>
        <translation>%1: φ, °</translation>
    </message>
    <message>
        <source>%1: γ²</source>
        <translation>%1: γ²</translation>
    </message>
    <message>
        <source>Частота, Гц</source>
        <translation>Frequency, Hz</translation>
    </message>
    <message>
        <source>δpI0, дБ</source>
        <translation>δpI0, dB</translation>
    </message>
    <message>
        <source>Пара %1</source>
        <translation>Pair %1</translation>
    </message>
    <message>
        <source>Текущий зонд не задан: полосы не сверяются с зондом.</source>
        <translation>No current probe: the bands are held against no probe.</translation>
    </message>
    <message>
        <source>Текущий зонд: %1 (измерен %2 по записи %3).</source>
        <translation>Current probe: %1 (measured %2 from the recording %3).</translation>
    </message>
    <message>
        <source>Текущий зонд не прочитан: %1</source>
        <translation>The current probe could not be read: %1</translation>
    </message>
    <message>
        <source>δpI0 — индекс остаточной интенсивности (давление минус остаточная интенсивность), дБ: чем он больше, тем более реактивное поле измеряет зонд. φ — разност�� фаз микрофонов пары, γ² — когерентность.</source>
        <translation>δpI0 is the pressure-residual intensity index (pressure level less the residual intensity level), dB: the higher it is, the more reactive a field the probe can measure. φ is the phase difference of the pair's microphones, γ² the coherence.</translation>
    </message>
</context>
</TS>
