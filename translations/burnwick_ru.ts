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
<context>
    <name>BatchWindow</name>
    <message>
        <source> (nothing written)</source>
        <translation> (ничего не записано)</translation>
    </message>
    <message>
        <source> (this station&apos;s local date)</source>
        <translation> (местная дата этой станции)</translation>
    </message>
    <message>
        <source>%1 at 0x%2</source>
        <translation>%1 по адресу 0x%2</translation>
    </message>
    <message>
        <source>%1 done, %2 failed, %3 void.</source>
        <translation>Готово: %1, с ошибкой: %2, аннулировано: %3.</translation>
    </message>
    <message>
        <source>A batch is under way: Stop ends it first.</source>
        <translation>Идёт партия: сначала остановите её кнопкой «Стоп».</translation>
    </message>
    <message>
        <source>At</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>Batch</source>
        <translation>Партия</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Байты</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Выбрать...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Done: %1</source>
        <translation>Готово: %1</translation>
    </message>
    <message>
        <source>Ends the batch after the chip in hand; a second Stop stops after the page or byte on the bus</source>
        <translation>Завершает партию после микросхемы в руках; второй «Стоп» останавливает после страницы или байта на шине</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>БРАК</translation>
    </message>
    <message>
        <source>Failed at %1: %2</source>
        <translation>Ошибка на шаге %1: %2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>С ошибкой: %1</translation>
    </message>
    <message>
        <source>Job:</source>
        <translation>Задание:</translation>
    </message>
    <message>
        <source>Ledger %1 (%2): %3 units of this job; %4 done, %5 failed, %6 void, %7 under way</source>
        <translation>Журнал %1 (%2): единиц этого задания %3; готово %4, с ошибкой %5, аннулировано %6, в работе %7</translation>
    </message>
    <message>
        <source>Left: %1</source>
        <translation>Осталось: %1</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Numbers as the ledger would give them; nothing is reserved</source>
        <translation>Номера, какие выдал бы журнал; ничего не резервируется</translation>
    </message>
    <message>
        <source>Numbers from each field&apos;s start (the ledger is not there yet); nothing is reserved</source>
        <translation>Номера от начала каждого поля (журнала ещё нет); ничего не резервируется</translation>
    </message>
    <message>
        <source>Numbers from each field&apos;s start; nothing is reserved</source>
        <translation>Номера от начала каждого поля; ничего не резервируется</translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation>Номера</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>ГОДЕН</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Станция</translation>
    </message>
    <message>
        <source>Stop after a failed unit</source>
        <translation>Остановиться после брака</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Stop: the batch ends after the chip in hand. Stop again to stop after the page or byte on the bus, the unit recorded void.</source>
        <translation>Стоп: партия завершится после микросхемы в руках. Нажмите «Стоп» ещё раз, чтобы остановиться после страницы или байта на шине; единица будет аннулирована.</translation>
    </message>
    <message>
        <source>Stopping after the page or byte on the bus; the unit is recorded void.</source>
        <translation>Остановка после страницы или байта на шине; единица аннулируется.</translation>
    </message>
    <message>
        <source>Take the chip off, and put the next one on.</source>
        <translation>Снимите микросхему и поставьте следующую.</translation>
    </message>
    <message>
        <source>The batch ends: %1.</source>
        <translation>Партия завершена: %1.</translation>
    </message>
    <message>
        <source>The batch is over: every unit asked for ran.</source>
        <translation>Партия окончена: все заказанные единицы выполнены.</translation>
    </message>
    <message>
        <source>The batch stopped after a failed unit.</source>
        <translation>Партия остановлена после брака.</translation>
    </message>
    <message>
        <source>The batch was stopped.</source>
        <translation>Партия остановлена.</translation>
    </message>
    <message>
        <source>The chip in hand reads as the unit just written: it is not programmed again. Put the next chip on.</source>
        <translation>Микросхема в руках читается как только что записанная единица: повторно она не программируется. Поставьте следующую микросхему.</translation>
    </message>
    <message>
        <source>The chip is on: program it (where the way cannot see a chip put on)</source>
        <translation>Микросхема установлена: запрограммировать её (когда способ подключения не видит установленную микросхему)</translation>
    </message>
    <message>
        <source>The job %1 cannot be used: %2.</source>
        <translation>Задание %1 не годится: %2.</translation>
    </message>
    <message>
        <source>The job names no ledger: a batch never runs without one.</source>
        <translation>В задании не указан журнал: без журнала партия не запускается.</translation>
    </message>
    <message>
        <source>The ledger %1 is not there yet: no unit was drawn.</source>
        <translation>Журнала %1 ещё нет: ни одной единицы не выдано.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Unit %1 is under way on %2, which is still running: left alone.</source>
        <translation>Единица %1 в работе на станции %2, которая ещё работает: не тронута.</translation>
    </message>
    <message>
        <source>Unit %1 recorded void: %2.</source>
        <translation>Единица %1 аннулирована: %2.</translation>
    </message>
    <message>
        <source>Unit %1</source>
        <translation>Единица %1</translation>
    </message>
    <message>
        <source>Unit %1: %2.</source>
        <translation>Единица %1: %2.</translation>
    </message>
    <message>
        <source>Unit %1: put the chip on and press Next.</source>
        <translation>Единица %1: поставьте микросхему и нажмите «Далее».</translation>
    </message>
    <message>
        <source>Unit %1: put the chip on.</source>
        <translation>Единица %1: поставьте микросхему.</translation>
    </message>
    <message>
        <source>Unit %1: under way.</source>
        <translation>Единица %1: в работе.</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Единица</translation>
    </message>
    <message>
        <source>Units to run:</source>
        <translation>Сколько единиц:</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Void: %1</source>
        <translation>Аннулировано: %1</translation>
    </message>
    <message>
        <source>WRONG</source>
        <translation>НЕВЕРНО</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>Причина</translation>
    </message>
    <message>
        <source>a batch job (JSON)</source>
        <translation>задание партии (JSON)</translation>
    </message>
    <message>
        <source>a number is given once</source>
        <translation>номер выдаётся один раз</translation>
    </message>
    <message>
        <source>a number no chip took goes to the next</source>
        <translation>номер, не попавший в микросхему, уходит следующей</translation>
    </message>
    <message>
        <source>agrees</source>
        <translation>сходится</translation>
    </message>
    <message>
        <source>becomes %1</source>
        <translation>станет %1</translation>
    </message>
    <message>
        <source>changes</source>
        <translation>изменения</translation>
    </message>
    <message>
        <source>checksum %1 (%2)</source>
        <translation>контрольная сумма %1 (%2)</translation>
    </message>
    <message>
        <source>copy %1</source>
        <translation>копия %1</translation>
    </message>
    <message>
        <source>done</source>
        <translation>готово</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>image %1</source>
        <translation>образ %1</translation>
    </message>
    <message>
        <source>its numbers went to unit %1</source>
        <translation>её номера ушли единице %1</translation>
    </message>
    <message>
        <source>ledger %1</source>
        <translation>журнал %1</translation>
    </message>
    <message>
        <source>log %1</source>
        <translation>протокол %1</translation>
    </message>
    <message>
        <source>map %1</source>
        <translation>карта %1</translation>
    </message>
    <message>
        <source>no ledger</source>
        <translation>без журнала</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>обратное чтение</translation>
    </message>
    <message>
        <source>same</source>
        <translation>совпадает</translation>
    </message>
    <message>
        <source>reading the chip for its backup</source>
        <translation>чтение микросхемы для резервной копии</translation>
    </message>
    <message>
        <source>checking the chip</source>
        <translation>проверка микросхемы</translation>
    </message>
    <message>
        <source>under way</source>
        <translation>в работе</translation>
    </message>
    <message>
        <source>void</source>
        <translation>аннулировано</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>запись</translation>
    </message>
    <message>
        <source>factory ID %1</source>
        <translation>заводской номер %1</translation>
    </message>
    <message>
        <source>Reading the ledger...</source>
        <translation>Чтение журнала...</translation>
    </message>
    <message>
        <source>%1.

Run it as a new job? Its numbers go on from the ledger either way.</source>
        <translation>%1.

Запустить его как новое задание? Номера в любом случае продолжатся по журналу.</translation>
    </message>
    <message>
        <source>The batch was not run: the job changed since its first unit.</source>
        <translation>Партия не запущена: задание изменилось после его первой единицы.</translation>
    </message>
    <message>
        <source>%1: Run asks whether to take it as a new job.</source>
        <translation>%1: при запуске будет вопрос, считать ли его новым заданием.</translation>
    </message>
    <message>
        <source>the chip&apos;s own %1, read and logged with the unit, not written</source>
        <translation>%1 самой микросхемы: читается и пишется в протокол вместе с единицей, в микросхему не записывается</translation>
    </message>
    <message>
        <source>serial number</source>
        <translation>серийный номер</translation>
    </message>
    <message>
        <source>identification page</source>
        <translation>страница идентификации</translation>
    </message>
</context>
</TS>
