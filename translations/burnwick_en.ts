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
        <location filename="../base/Texts.h" line="37"/>
        <source>Микросхема совпадает со страницей.</source>
        <translation>The chip matches the page.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="40"/>
        <source>Страницы %1 и %2 совпадают</source>
        <translation>Pages %1 and %2 are the same</translation>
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
        <source>Файл %1 будет перезаписан, продолжить?</source>
        <translation>%1 will be overwritten. Continue?</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="60"/>
        <source>Cannot open file %1</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="200"/>
        <source>Образ доходит до адреса %1, а %2 хранит адреса не выше %3: сохраните его как %4.</source>
        <translation>The image reaches address %1, and %2 holds addresses up to %3 only: save it as %4.</translation>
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
        <source>Файл повреждён: %1.</source>
        <translation>The file is damaged: %1.</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="67"/>
        <source>Файл повреждён: %1. Загрузить всё равно?</source>
        <translation>The file is damaged: %1. Load it anyway?</translation>
    </message>
    <message>
        <source>строка %1: длина строки %2, а число байтов записи требует %3</source>
        <translation>line %1: the line is %2 characters long, the record's byte count calls for %3</translation>
    </message>
    <message>
        <source>строка %1: символ %2 не шестнадцатеричная цифра</source>
        <translation>line %1: character %2 is not a hex digit</translation>
    </message>
    <message>
        <source>строка %1: контрольная сумма %2, байты записи дают %3</source>
        <translation>line %1: the checksum is %2, the record's bytes make %3</translation>
    </message>
    <message>
        <source>строка %1: адрес %2 за последним адресом микросхемы %3</source>
        <translation>line %1: address %2 lies past the chip's last address %3</translation>
    </message>
    <message>
        <source>строка %1: в записи числа записей %2, а записей данных перед ней %3</source>
        <translation>line %1: the count record says %2, the data records before it number %3</translation>
    </message>
    <message>
        <source>строка %1: запись после записи конца файла</source>
        <translation>line %1: a record after the end record</translation>
    </message>
    <message>
        <source>строка %1: запись не разбирается на поля</source>
        <translation>line %1: the record's fields cannot be taken apart</translation>
    </message>
    <message>
        <source>Операция прервана по адресу %1: %2 из %3 байт до него.</source>
        <translation>Stopped at address %1: %2 of %3 bytes before it.</translation>
    </message>
    <message>
        <source>Чтение остановлено по адресу %1: %2</source>
        <translation>Read stopped at address %1: %2</translation>
    </message>
    <message>
        <source>Запись остановлена по адресу %1: %2</source>
        <translation>Write stopped at address %1: %2</translation>
    </message>
    <message>
        <source>Проверка остановлена по адресу %1: %2</source>
        <translation>Verify stopped at address %1: %2</translation>
    </message>
    <message>
        <source>Запись выполнена, не прошла только её проверка: чтение остановлено по адресу %1: %2</source>
        <translation>The write completed; only its read-back failed, stopped at address %1: %2</translation>
    </message>
    <message>
        <source>нет ответа в течение %1 мс</source>
        <translation>no reply within %1 ms</translation>
    </message>
    <message>
        <source>линия оборвалась</source>
        <translation>the line hung up</translation>
    </message>
    <message>
        <source>линия не принимает байты %1 с</source>
        <translation>the line took no bytes for %1 s</translation>
    </message>
    <message>
        <source>сбой линии при приёме</source>
        <translation>the line failed on reading</translation>
    </message>
    <message>
        <source>сбой линии при передаче</source>
        <translation>the line failed on writing</translation>
    </message>
    <message>
        <source>лишний байт на линии</source>
        <translation>a stray byte on the line</translation>
    </message>
    <message>
        <source>ошибка на линии (кадр, чётность или переполнение)</source>
        <translation>a line error (framing, parity or overrun)</translation>
    </message>
    <message>
        <source>прервано клавишей Esc</source>
        <translation>stopped with Escape</translation>
    </message>
    <message>
        <source>прервано по Ctrl-C или SIGTERM</source>
        <translation>stopped by Ctrl-C or SIGTERM</translation>
    </message>
    <message>
        <source>%1: загрузка остановлена на строке %2: %3</source>
        <translation>%1: the load stopped at line %2: %3</translation>
    </message>
    <message>
        <source>%1: ни одна запись файла не попадает в микросхему</source>
        <translation>%1: no record of the file lies within the chip</translation>
    </message>
    <message numerus="yes">
        <source>Запись не подтверждена: %n байт в микросхеме не совпадают со страницей, первый по адресу %1.</source>
        <translation>
            <numerusform>Write not confirmed: %n byte in the chip differs from the page, at address %1.</numerusform>
            <numerusform>Write not confirmed: %n bytes in the chip differ from the page, the first at address %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Микросхема не совпадает со страницей: %n байт отличаются, первые по адресам %1.</source>
        <translation>
            <numerusform>The chip differs from the page: %n byte differs, at address %1.</numerusform>
            <numerusform>The chip differs from the page: %n bytes differ, the first at addresses %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Страницы %1 и %2: отличаются %n байт, первый по адресу %3</source>
        <translation>
            <numerusform>Pages %1 and %2: %n byte differs, at address %3</numerusform>
            <numerusform>Pages %1 and %2: %n bytes differ, the first at address %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: файл больше микросхемы, %n байт за её концом не загружены</source>
        <translation>
            <numerusform>%1: the file is larger than the chip; %n byte beyond its end was not loaded</numerusform>
            <numerusform>%1: the file is larger than the chip; %n bytes beyond its end were not loaded</numerusform>
        </translation>
    </message>
    <message>
        <source>микросхема не приняла запись: она защищена от записи (вывод WP в высоком уровне) или не отвечает</source>
        <translation>the chip did not take the write: it is write-protected (WP pin high) or not answering</translation>
    </message>
    <message>
        <source>микросхема отвечает, но не приняла ничего из записанного: она защищена от записи (вывод WP в высоком уровне) или не принимает запись</source>
        <translation>the chip answers but took none of the write: it is write-protected (WP pin high) or takes no writes</translation>
    </message>
    <message>
        <source>все байты читаются как FF: микросхема не отвечает или она чистая</source>
        <translation>every byte reads FF: no chip is answering, or the chip is blank</translation>
    </message>
    <message>
        <source>все байты читаются как FF: микросхема отвечает, она чистая</source>
        <translation>every byte reads FF: the chip answers, and it is blank</translation>
    </message>
    <message>
        <source>верхняя половина повторяет нижнюю: микросхема похожа на %a1, а не на %a2</source>
        <translation>the upper half repeats the lower: the chip looks like %a1, not %a2</translation>
    </message>
    <message>
        <source>все байты читаются как 00: микросхема стёрта нулями, или линия данных прижата к земле</source>
        <translation>every byte reads 00: the chip was erased to zeros, or its data line is held low</translation>
    </message>
    <message>
        <source>все блоки одинаковы: микросхема меньше выбранной и отвечает по адресу каждого блока, или не различает блоки</source>
        <translation>every block holds the same bytes: a chip smaller than the one chosen that answers at every block's address, or one that ignores its block bits</translation>
    </message>
    <message>
        <source>начиная с блока %1 все блоки читаются как FF: микросхема похожа на %a1, а не на %a2</source>
        <translation>every block from block %1 on reads FF: the chip looks like %a1, not %a2</translation>
    </message>
    <message>
        <source>отличаются отдельные биты: плохой контакт или слабая микросхема; прочитайте её дважды</source>
        <translation>single bits differ: a loose contact or a weak chip; read it twice</translation>
    </message>
    <message>
        <source>Прочитано дважды: оба чтения совпадают</source>
        <translation>Read twice: both reads agree</translation>
    </message>
    <message numerus="yes">
        <source>В микросхеме %1 в %n страницах. Записать их?</source>
        <translation>
            <numerusform>In the chip, %1 in %n page. Write it?</numerusform>
            <numerusform>In the chip, %1 in %n pages. Write them?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>В микросхеме %n байт отличаются. Записать их?</source>
        <translation>
            <numerusform>In the chip, %n byte differs. Write it?</numerusform>
            <numerusform>In the chip, %n bytes differ. Write them?</numerusform>
        </translation>
    </message>
    <message>
        <source>Write Changes</source>
        <translation>Write Changes</translation>
    </message>
    <message numerus="yes">
        <source>Микросхема читается неустойчиво: %n байт читаются каждый раз по-разному, первый по адресу %1. Ничего не записано: поправьте микросхему в колодке и попробуйте снова.</source>
        <translation>
            <numerusform>The chip does not read the same twice: %n byte reads differently every time, at address %1. Nothing was written: re-seat the chip and try again.</numerusform>
            <numerusform>The chip does not read the same twice: %n bytes read differently every time, the first at address %1. Nothing was written: re-seat the chip and try again.</numerusform>
        </translation>
    </message>
    <message>
        <source>Прежнее содержимое микросхемы сохранено в файле %1</source>
        <translation>What the chip held before is saved in %1</translation>
    </message>
    <message>
        <source>Микросхема уже содержит страницу: записывать нечего.</source>
        <translation>The chip already holds the page: nothing to write.</translation>
    </message>
    <message>
        <source>Не удалось сохранить прежнее содержимое микросхемы (%1). Ничего не записано.</source>
        <translation>What the chip holds could not be saved (%1). Nothing was written.</translation>
    </message>
    <message>
        <source>Запись завершена. Прежнее содержимое микросхемы сохранено в файле %1</source>
        <translation>Write complete. What the chip held before is saved in %1</translation>
    </message>
    <message numerus="yes">
        <source>Прочитано дважды: %n байт читаются по-разному, первый по адресу %1</source>
        <translation>
            <numerusform>Read twice: %n byte reads differently, at address %1</numerusform>
            <numerusform>Read twice: %n bytes read differently, the first at address %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n байт отличаются</source>
        <translation>
            <numerusform>%n byte differs</numerusform>
            <numerusform>%n bytes differ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n передач повторено</source>
        <translation>
            <numerusform>%n transfer retried</numerusform>
            <numerusform>%n transfers retried</numerusform>
        </translation>
    </message>
    <message>
        <source>Введите адрес шестнадцатеричными цифрами, например 1F00</source>
        <translation>Type the address in hex digits, 1F00 for example</translation>
    </message>
    <message>
        <source>Адрес вне микросхемы: допустимы адреса от 0000 до %1</source>
        <translation>The address lies outside the chip: from 0000 to %1</translation>
    </message>
    <message>
        <source>Введите байты шестнадцатеричными цифрами (?? — любой байт) или отметьте «Text» и введите текст</source>
        <translation>Type bytes in hex digits (?? for any byte), or tick Text and type text</translation>
    </message>
    <message>
        <source>Искать нечего: строка поиска пуста</source>
        <translation>Nothing to find: the search line is empty</translation>
    </message>
    <message>
        <source>Символа «%1» нет в кодовой странице 1251: в странице его не может быть</source>
        <translation>The character “%1” is not in code page 1251, so the page cannot hold it</translation>
    </message>
    <message>
        <source>Найдено по адресу %1</source>
        <translation>Found at address %1</translation>
    </message>
    <message>
        <source>Найдено по адресу %1: поиск дошёл до конца микросхемы и продолжился с её начала</source>
        <translation>Found at address %1, after going round from the end of the chip to its start</translation>
    </message>
    <message>
        <source>Найдено по адресу %1: поиск дошёл до начала микросхемы и продолжился с её конца</source>
        <translation>Found at address %1, after going round from the start of the chip to its end</translation>
    </message>
    <message>
        <source>Не найдено: %1</source>
        <translation>Not found: %1</translation>
    </message>
    <message>
        <source>Карта %1 не принята: %2</source>
        <translation>The map %1 is refused: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n контрольных сумм</source>
        <translation>
            <numerusform>%n checksum</numerusform>
            <numerusform>%n checksums</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n копий</source>
        <translation>
            <numerusform>%n copy</numerusform>
            <numerusform>%n copies</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>%1 карты не совпадает со страницей: всё равно записать?</source>
        <translation>%1 of the map does not agree with the page: write anyway?</translation>
    </message>
    <message>
        <source>%1 карты не совпадают со страницей: всё равно записать?</source>
        <translation>%1 of the map do not agree with the page: write anyway?</translation>
    </message>
    <message>
        <source>Карта не подходит к странице: её условие %1 не выполнено. Всё равно записать?</source>
        <translation>The map does not apply to the page: its condition %1 does not hold. Write anyway?</translation>
    </message>
    <message>
        <location filename="../base/Texts.h" line="224"/>
        <source>Карта не подходит к странице: её условие %1 не выполнено.</source>
        <translation>The map does not apply to the page: its condition %1 does not hold.</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Map</translation>
    </message>
    <message numerus="yes">
        <source>%1 из %n байт</source>
        <translation>
            <numerusform>%1 of %n byte</numerusform>
            <numerusform>%1 of %n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>Escape — остановить</source>
        <translation>Escape stops it</translation>
    </message>
    <message>
        <source>Страница %1 похожа на %2, а карта «%3» — для другого формата. Всё равно загрузить её?</source>
        <translation>Page %1 looks like %2, and the map “%3” is for another format. Load it anyway?</translation>
    </message>
    <message>
        <source>Страница %1 похожа на %2, а карта «%3» — для другого формата. Всё равно исправить по ней контрольные суммы?</source>
        <translation>Page %1 looks like %2, and the map “%3” is for another format. Fix the checksums by it anyway?</translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2: %3, %n байт</source>
        <translation>
            <numerusform>difference %1 of %2: %3, %n byte</numerusform>
            <numerusform>difference %1 of %2: %3, %n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2, снова с начала: %3, %n байт</source>
        <translation>
            <numerusform>difference %1 of %2, from the start again: %3, %n byte</numerusform>
            <numerusform>difference %1 of %2, from the start again: %3, %n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Отличие %1 из %2, снова с конца: %3, %n байт</source>
        <translation>
            <numerusform>difference %1 of %2, from the end again: %3, %n byte</numerusform>
            <numerusform>difference %1 of %2, from the end again: %3, %n bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>Отличия не отмечены: сравните две страницы или прочитайте микросхему дважды</source>
        <translation>no differences are marked: compare two pages, or read the chip twice</translation>
    </message>
    <message>
        <source>Файл %1 уже есть. Заменить его?</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>Страница %1 изменена и не сохранена.</source>
        <translation>Page %1 has edits that are not saved.</translation>
    </message>
    <message>
        <source>Страницы %1 изменены и не сохранены.</source>
        <translation>Pages %1 have edits that are not saved.</translation>
    </message>
    <message>
        <source>Выбор микросхемы очищает все три страницы.</source>
        <translation>Choosing a chip clears all three pages.</translation>
    </message>
    <message>
        <source>Файл будет загружен в страницу %1.</source>
        <translation>The file is loaded into page %1.</translation>
    </message>
    <message>
        <source>Чтение микросхемы заменит содержимое страницы %1.</source>
        <translation>Read Chip replaces what page %1 holds.</translation>
    </message>
    <message>
        <source>При выходе изменения будут потеряны.</source>
        <translation>Quitting loses the edits.</translation>
    </message>
    <message>
        <source>Сохранить изменения?</source>
        <translation>Save them?</translation>
    </message>
    <message>
        <source>Сохранить страницу %1 поверх %2?</source>
        <translation>Save page %1 over %2?</translation>
    </message>
    <message>
        <source>Сохранить страницы %1 поверх %2?</source>
        <translation>Save pages %1 over %2?</translation>
    </message>
    <message>
        <source>У страницы %1 нет файла: его имя будет спрошено.</source>
        <translation>Page %1 has no file yet: its name is asked for.</translation>
    </message>
    <message>
        <source>У страниц %1 нет файлов: их имена будут спрошены.</source>
        <translation>Pages %1 have no file yet: their names are asked for.</translation>
    </message>
    <message>
        <source>Порта %1 больше нет: выбран %2</source>
        <translation>The port %1 used last is gone: %2 is chosen instead</translation>
    </message>
    <message>
        <source>Порта %1 больше нет, других портов не найдено</source>
        <translation>The port %1 used last is gone, and no other port is found</translation>
    </message>
    <message>
        <source>чтение остановлено по адресу %1: %2 не прочитаны</source>
        <translation>read stopped at %1: %2 not read</translation>
    </message>
    <message>
        <source>%1 не прочитаны</source>
        <translation>%1 not read</translation>
    </message>
    <message>
        <source>%1: %2 из %3 байт; в %4 осталось прежнее содержимое страницы</source>
        <translation>%1: %2 of the %3 bytes; %4 keep what the page held</translation>
    </message>
    <message>
        <source>%1 не из файла</source>
        <translation>%1 not from the file</translation>
    </message>
    <message>
        <source>Страница %1 неполна: %2.</source>
        <translation>Page %1 is incomplete: %2.</translation>
    </message>
    <message>
        <source>Сохранить её всё равно?</source>
        <translation>Save it anyway?</translation>
    </message>
    <message>
        <source>Всё равно записать в неё?</source>
        <translation>Write to it anyway?</translation>
    </message>
    <message>
        <source>Микросхема %1 на ней — та, которую вы хотите записать? Записать всё равно?</source>
        <translation>Is the %1 on it the chip you mean to write? Write anyway?</translation>
    </message>
    <message>
        <source>Микросхема %1 на ней — та, которую вы хотите прочитать? Прочитать всё равно?</source>
        <translation>Is the %1 on it the chip you mean to read? Read anyway?</translation>
    </message>
    <message>
        <source>Write Chip</source>
        <translation>Write Chip</translation>
    </message>
    <message>
        <source>%1 карты не совпадает со страницей.</source>
        <translation>%1 of the map does not agree with the page.</translation>
    </message>
    <message>
        <source>%1 карты не совпадают со страницей.</source>
        <translation>%1 of the map do not agree with the page.</translation>
    </message>
    <message numerus="yes">
        <source>Записать %n байт страницы %1 в %2 на %3? Содержимое микросхемы будет заменено.</source>
        <translation>
            <numerusform>Write the %n byte of page %1 into the %2 on %3? What the chip holds will be replaced.</numerusform>
            <numerusform>Write the %n bytes of page %1 into the %2 on %3? What the chip holds will be replaced.</numerusform>
        </translation>
    </message>
    <message>
        <source>серийный номер</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>страница идентификации</source>
        <translation>identification page</translation>
    </message>
    <message numerus="yes">
        <source>%1 защищён от записи на заводе (там MAC-адрес): страница отличается от микросхемы там в %n байтах.

Записать остальное, оставив там байты микросхемы?</source>
        <translation>
            <numerusform>%1 is write-protected at the factory (it holds the MAC address): the page differs from the chip there in %n byte.

Write the rest, leaving the chip's own bytes there?</numerusform>
            <numerusform>%1 is write-protected at the factory (it holds the MAC address): the page differs from the chip there in %n bytes.

Write the rest, leaving the chip's own bytes there?</numerusform>
        </translation>
    </message>
    <message>
        <source>Ничего не записано: %1 защищён от записи на заводе (там MAC-адрес).</source>
        <translation>Nothing was written: %1 is write-protected at the factory (it holds the MAC address).</translation>
    </message>
    <message>
        <source>%1 оставлен как в микросхеме: он защищён от записи на заводе (там MAC-адрес).</source>
        <translation>%1 left as the chip holds it: it is write-protected at the factory (it holds the MAC address).</translation>
    </message>
    <message>
        <source>%a1, выбранная как %a2, дважды читает свою нижнюю половину: выберите %1</source>
        <translation>%a1 chosen as %a2 reads its lower half twice: choose %1</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Версия: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Программа для чтения и записи микросхем EEPROM с интерфейсом I2C через шлюзы UART–I2C ZT-2271 и ZT-2295, адаптер CH341A или адаптер I2C в Linux.</source>
        <translation>Reads and writes serial EEPROM chips with an I2C interface through a ZT-2271 or ZT-2295 UART-to-I2C gateway, a CH341A adapter or a Linux I2C adapter.</translation>
    </message>
    <message>
        <source>Лицензия: не предоставлена. © 2026 Burnwick developers, все права защищены.</source>
        <translation>Licence: none granted. © 2026 Burnwick developers, all rights reserved.</translation>
    </message>
    <message>
        <source>Руководство: %1</source>
        <translation>Manual: %1</translation>
    </message>
</context>
</TS>
