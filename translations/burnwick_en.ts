<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Texts</name>
    <message>
        <location filename="../base/Texts.h" line="11"/>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="12"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="15"/>
        <source>Ошибка открытия порта</source>
        <translation>Cannot open the port</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="16"/>
        <source>Ошибка получения параметров порта</source>
        <translation>Cannot read the port's settings</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="17"/>
        <source>Ошибка установки параметров порта</source>
        <translation>Cannot set the port's settings</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="20"/>
        <source>Ошибка настройки шлюза</source>
        <translation>Gateway set-up failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="21"/>
        <source>Ошибка запроса PORTC</source>
        <translation>PORTC request failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="22"/>
        <source>Ошибка чтения PORTC</source>
        <translation>PORTC read failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="23"/>
        <source>Ошибка записи PORTC</source>
        <translation>PORTC write failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="24"/>
        <source>Ошибка запроса DDRC</source>
        <translation>DDRC request failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="25"/>
        <source>Ошибка чтения DDRC</source>
        <translation>DDRC read failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="26"/>
        <source>Ошибка записи DDRC</source>
        <translation>DDRC write failed</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="29"/>
        <source>Ошибка передачи</source>
        <translation>Send error</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="30"/>
        <source>Ошибка приёма</source>
        <translation>Receive error</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="31"/>
        <source>Чтение завершено</source>
        <translation>Read complete</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="32"/>
        <source>Запись завершена</source>
        <translation>Write complete</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="35"/>
        <source>Запись не подтверждена: %1 байт в микросхеме не совпадают со страницей, первый по адресу %2.</source>
        <translation>Write not confirmed: %1 bytes in the chip differ from the page, the first at address %2.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="37"/>
        <source>Микросхема совпадает со страницей.</source>
        <translation>The chip matches the page.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="38"/>
        <source>Микросхема не совпадает со страницей: %1 байт отличаются, первые по адресам %2.</source>
        <translation>The chip differs from the page: %1 bytes differ, the first at addresses %2.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="40"/>
        <source>Страницы %1 и %2 совпадают</source>
        <translation>Pages %1 and %2 are the same</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="41"/>
        <source>Страницы %1 и %2: отличаются %3 байт, первый по адресу %4</source>
        <translation>Pages %1 and %2: %3 bytes differ, the first at address %4</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="43"/>
        <source>Байт по адресу %1 в странице не читается как две шестнадцатеричные цифры.</source>
        <translation>The byte at address %1 of the page does not read as two hex digits.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="47"/>
        <source>Невозможно отобразить схему подключения,
(не найден файл картинки). Или подключайте
по даташиту, или скачайте полную версию
программы с сайта</source>
        <translation>Cannot show the wiring picture
(its picture file was not found). Wire the chip
by its data sheet, or download the full version
of the program from the site</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="53"/>
        <source>Это HEX-файл от 8086/80186</source>
        <translation>This is an 8086/80186 HEX file</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="54"/>
        <source>Это HEX-файл от 80386</source>
        <translation>This is an 80386 HEX file</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="55"/>
        <source>Неправильный формат файла!</source>
        <translation>Wrong file format!</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="56"/>
        <source>Не найден конец файла</source>
        <translation>End of file not found</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="59"/>
        <source>Текущий файл будет перезаписан, продолжить?</source>
        <translation>The current file will be overwritten. Continue?</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="60"/>
        <source>Cannot open file %1</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="61"/>
        <source>Cannot create file %1</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="62"/>
        <source>Cannot write file %1</source>
        <translation>Cannot write file %1</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="65"/>
        <source>Файл повреждён: строка %1 (контрольная сумма, число байтов записи или лишние символы).</source>
        <translation>The file is damaged: line %1 (checksum, record byte count or extra characters).</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="67"/>
        <source>Файл повреждён: строка %1 (контрольная сумма, число байтов записи или лишние символы). Загрузить всё равно?</source>
        <translation>The file is damaged: line %1 (checksum, record byte count or extra characters). Load it anyway?</translation>
    </message>
</context>
</TS>
