<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>qlx::TFMain</name>
    <message>
        <source>导出向导</source>
        <translation>Мастер экспорта</translation>
    </message>
    <message>
        <source>实验数据导出工具</source>
        <translation>Экспорт данных эксперимента</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>&amp;Экспорт</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>&amp;Очистить</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
