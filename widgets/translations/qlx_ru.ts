<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>qlx::TFrmPrompt</name>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
</context>
</TS>
