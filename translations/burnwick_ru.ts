<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TForm1</name>
    <message>
        <source>The address of the byte under the caret, and its value</source>
        <translation>Адрес байта под курсором и его значение</translation>
    </message>
    <message>
        <source>CRC-32 of the page (as zlib computes it) and the 16-bit sum of its bytes</source>
        <translation>CRC-32 страницы (как её считает zlib) и 16-битная сумма её байтов</translation>
    </message>
    <message>
        <source>the %1 takes at most %2 kHz: the clock is now %3 kHz</source>
        <translation>%1 работает на частоте не выше %2 кГц: частота теперь %3 кГц</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>Запись не подтверждена: %n байт в микросхеме не совпадают со страницей, первый по адресу %1.</source>
        <translation>
            <numerusform>Запись не подтверждена: %n байт в микросхеме не совпадает со страницей, по адресу %1.</numerusform>
            <numerusform>Запись не подтверждена: %n байта в микросхеме не совпадают со страницей, первый по адресу %1.</numerusform>
            <numerusform>Запись не подтверждена: %n байт в микросхеме не совпадают со страницей, первый по адресу %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Микросхема не совпадает со страницей: %n байт отличаются, первые по адресам %1.</source>
        <translation>
            <numerusform>Микросхема не совпадает со страницей: %n байт отличается, по адресу %1.</numerusform>
            <numerusform>Микросхема не совпадает со страницей: %n байта отличаются, первые по адресам %1.</numerusform>
            <numerusform>Микросхема не совпадает со страницей: %n байт отличаются, первые по адресам %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Страницы %1 и %2: отличаются %n байт, первый по адресу %3</source>
        <translation>
            <numerusform>Страницы %1 и %2: отличается %n байт, по адресу %3</numerusform>
            <numerusform>Страницы %1 и %2: отличаются %n байта, первый по адресу %3</numerusform>
            <numerusform>Страницы %1 и %2: отличаются %n байт, первый по адресу %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: файл больше микросхемы, %n байт за её концом не загружены</source>
        <translation>
            <numerusform>%1: файл больше микросхемы, %n байт за её концом не загружен</numerusform>
            <numerusform>%1: файл больше микросхемы, %n байта за её концом не загружены</numerusform>
            <numerusform>%1: файл больше микросхемы, %n байт за её концом не загружены</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Прочитано дважды: %n байт читаются по-разному, первый по адресу %1</source>
        <translation>
            <numerusform>Прочитано дважды: %n байт читается по-разному, по адресу %1</numerusform>
            <numerusform>Прочитано дважды: %n байта читаются по-разному, первый по адресу %1</numerusform>
            <numerusform>Прочитано дважды: %n байт читаются по-разному, первый по адресу %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>В микросхеме %1 в %n страницах. Записать их?</source>
        <translation>
            <numerusform>В микросхеме %1 в %n странице. Записать её?</numerusform>
            <numerusform>В микросхеме %1 в %n страницах. Записать их?</numerusform>
            <numerusform>В микросхеме %1 в %n страницах. Записать их?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>В микросхеме %n байт отличаются. Записать их?</source>
        <translation>
            <numerusform>В микросхеме %n байт отличается. Записать его?</numerusform>
            <numerusform>В микросхеме %n байта отличаются. Записать их?</numerusform>
            <numerusform>В микросхеме %n байт отличаются. Записать их?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Микросхема читается неустойчиво: %n байт читаются каждый раз по-разному, первый по адресу %1. Ничего не записано: поправьте микросхему в колодке и попробуйте снова.</source>
        <translation>
            <numerusform>Микросхема читается неустойчиво: %n байт читается каждый раз по-разному, по адресу %1. Ничего не записано: поправьте микросхему в колодке и попробуйте снова.</numerusform>
            <numerusform>Микросхема читается неустойчиво: %n байта читаются каждый раз по-разному, первый по адресу %1. Ничего не записано: поправьте микросхему в колодке и попробуйте снова.</numerusform>
            <numerusform>Микросхема читается неустойчиво: %n байт читаются каждый раз по-разному, первый по адресу %1. Ничего не записано: поправьте микросхему в колодке и попробуйте снова.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n байт отличаются</source>
        <translation>
            <numerusform>%n байт отличается</numerusform>
            <numerusform>%n байта отличаются</numerusform>
            <numerusform>%n байт отличаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n передач повторено</source>
        <translation>
            <numerusform>%n передача повторена</numerusform>
            <numerusform>%n передачи повторены</numerusform>
            <numerusform>%n передач повторено</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n контрольных сумм</source>
        <translation>
            <numerusform>%n контрольная сумма</numerusform>
            <numerusform>%n контрольные суммы</numerusform>
            <numerusform>%n контрольных сумм</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n копий</source>
        <translation>
            <numerusform>%n копия</numerusform>
            <numerusform>%n копии</numerusform>
            <numerusform>%n копий</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 из %n байт</source>
        <translation>
            <numerusform>%1 из %n байта</numerusform>
            <numerusform>%1 из %n байт</numerusform>
            <numerusform>%1 из %n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2: %3, %n байт</source>
        <translation>
            <numerusform>Отличие %1 из %2: %3, %n байт</numerusform>
            <numerusform>Отличие %1 из %2: %3, %n байта</numerusform>
            <numerusform>Отличие %1 из %2: %3, %n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2, снова с начала: %3, %n байт</source>
        <translation>
            <numerusform>Отличие %1 из %2, снова с начала: %3, %n байт</numerusform>
            <numerusform>Отличие %1 из %2, снова с начала: %3, %n байта</numerusform>
            <numerusform>Отличие %1 из %2, снова с начала: %3, %n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2, снова с конца: %3, %n байт</source>
        <translation>
            <numerusform>Отличие %1 из %2, снова с конца: %3, %n байт</numerusform>
            <numerusform>Отличие %1 из %2, снова с конца: %3, %n байта</numerusform>
            <numerusform>Отличие %1 из %2, снова с конца: %3, %n байт</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Записать %n байт страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.</source>
        <translation>
            <numerusform>Записать %n байт страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.</numerusform>
            <numerusform>Записать %n байта страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.</numerusform>
            <numerusform>Записать %n байт страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байтах.

Записать остальное, оставив там байты микросхемы?</source>
        <translation>
            <numerusform>%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байте.

Записать остальное, оставив там байты микросхемы?</numerusform>
            <numerusform>%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байтах.

Записать остальное, оставив там байты микросхемы?</numerusform>
            <numerusform>%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байтах.

Записать остальное, оставив там байты микросхемы?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OtherChipDialog</name>
    <message>
        <source>Other Chip</source>
        <translation>Другая микросхема</translation>
    </message>
    <message>
        <source>Any of the chip&apos;s names, or part of one:</source>
        <translation>Любое из названий микросхемы или его часть:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Other names</source>
        <translation>Другие названия</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Байт</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>Производитель</translation>
    </message>
    <message>
        <source>Wiring</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>No chip&apos;s name holds %1</source>
        <translation>Ни одно название микросхемы не содержит %1</translation>
    </message>
    <message>
        <source>%1: wired as the picture shows</source>
        <translation>%1: подключается, как показано на рисунке</translation>
    </message>
</context>
</TS>
