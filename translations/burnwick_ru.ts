<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
        <source>%n байт отличаются</source>
        <translation>
            <numerusform>%n байт отличается</numerusform>
            <numerusform>%n байта отличаются</numerusform>
            <numerusform>%n байт отличаются</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>в %n страницах</source>
        <translation>
            <numerusform>в %n странице</numerusform>
            <numerusform>в %n страницах</numerusform>
            <numerusform>в %n страницах</numerusform>
        </translation>
    </message>
</context>
</TS>
