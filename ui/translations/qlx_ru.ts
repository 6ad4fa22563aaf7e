<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>qlx::TClassViewShare</name>
    <message>
        <source>无法在端口 %1 上开始分享：端口可能已被占用。</source>
        <translation>Не удалось начать показ на порту %1: порт, возможно, занят.</translation>
    </message>
    <message>
        <source>课堂观看：%1</source>
        <translation>Смотрят в классе: %1</translation>
    </message>
</context>
<context>
    <name>qlx::TCompassGauge</name>
    <message>
        <source>北</source>
        <translation>С</translation>
    </message>
    <message>
        <source>东</source>
        <translation>В</translation>
    </message>
    <message>
        <source>南</source>
        <translation>Ю</translation>
    </message>
    <message>
        <source>西</source>
        <translation>З</translation>
    </message>
</context>
<context>
    <name>qlx::TExpWindowParts</name>
    <message>
        <source>转动设置(&amp;R)</source>
        <translation>Вр&amp;ащение</translation>
    </message>
    <message>
        <source>光电门、滴定设置(&amp;G)</source>
        <translation>Фотово&amp;рота, капли</translation>
    </message>
    <message>
        <source>传感器校准(&amp;C)</source>
        <translation>&amp;Калибровка</translation>
    </message>
    <message>
        <source>触发设置(&amp;I)</source>
        <translation>Три&amp;ггер</translation>
    </message>
    <message>
        <source>实验指导</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>实验报告</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>快速实验</source>
        <translation>Быстрый старт</translation>
    </message>
    <message>
        <source>新建活页夹</source>
        <translation>Новая страница</translation>
    </message>
    <message>
        <source>删除活页夹(&amp;D)</source>
        <translation>&amp;Удалить страницу</translation>
    </message>
    <message>
        <source>增加线</source>
        <translation>Добавить линию</translation>
    </message>
    <message>
        <source>公式编辑</source>
        <translation>Формулы</translation>
    </message>
    <message>
        <source>变量编辑</source>
        <translation>Переменные</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>手动采集</source>
        <translation>Замер</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>保存实验</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>回放模式</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>时间(&amp;T)</source>
        <translation>&amp;Время</translation>
    </message>
    <message>
        <source>点数(&amp;P)</source>
        <translation>&amp;Точки</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>采集模式</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>标题栏</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>传感器</source>
        <translation>Датчики</translation>
    </message>
    <message>
        <source>操作栏</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Показать все</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>Скрыть все</translation>
    </message>
    <message>
        <source>重新排列</source>
        <translation>Упорядочить</translation>
    </message>
    <message>
        <source>各次数据(&amp;U)</source>
        <translation>Оп&amp;ыты</translation>
    </message>
    <message>
        <source>分享到课堂</source>
        <translation>Показать классу</translation>
    </message>
    <message>
        <source>预测(&amp;E)</source>
        <translation>&amp;Прогноз</translation>
    </message>
    <message>
        <source>开始之前，用鼠标在图表上画出你预测的曲线</source>
        <translation>До начала нарисуйте мышью на графике ожидаемую кривую</translation>
    </message>
    <message>
        <source>投影模式</source>
        <translation>Проектор</translation>
    </message>
    <message>
        <source>图表和仪表占满屏幕，字和线放大，便于全班看清；按 Esc 或再按一次退出</source>
        <translation>Графики и приборы на весь экран, крупный текст и линии — видно всему классу; Esc или повторное нажатие — выход</translation>
    </message>
    <message>
        <source>输入值采样(&amp;Y)</source>
        <translation>Вв&amp;од значений</translation>
    </message>
</context>
<context>
    <name>qlx::TFGridViewForm</name>
    <message>
        <source>数据列选择...</source>
        <translation>Выбор столбцов...</translation>
    </message>
    <message>
        <source>保存为Excel...</source>
        <translation>Сохранить для Excel...</translation>
    </message>
    <message>
        <source>公式编辑</source>
        <translation>Редактор формул</translation>
    </message>
    <message>
        <source>增加变量</source>
        <translation>Добавить переменную</translation>
    </message>
    <message>
        <source>删除变量</source>
        <translation>Удалить переменные</translation>
    </message>
    <message>
        <source>保存为CSV...</source>
        <translation>Сохранить как CSV...</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>保存为文本(TAB 分隔)...</source>
        <translation>Сохранить как текст (через TAB)...</translation>
    </message>
    <message>
        <source>小数点(.)，逗号(,)分隔</source>
        <translation>Десятичная точка (.), поля через запятую (,)</translation>
    </message>
    <message>
        <source>小数逗号(,)，分号(;)分隔</source>
        <translation>Десятичная запятая (,), поля через точку с запятой (;)</translation>
    </message>
    <message>
        <source>保存为文本...</source>
        <translation>Сохранить как текст...</translation>
    </message>
    <message>
        <source>TAB 分隔的文本 (*.txt)</source>
        <translation>Текст с разделителем TAB (*.txt)</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Книга Excel (*.xlsx)</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutCapturePanel</name>
    <message>
        <source>视频采集</source>
        <translation>Запись видео</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>回放</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>采集</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>AVI Files(*.avi)</source>
        <translation>Файлы AVI (*.avi)</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutImagePanel</name>
    <message>
        <source>All (*.jpg *.bmp);;JPEG Image File (*.jpg);;Bitmaps (*.bmp)</source>
        <translation>Все рисунки (*.jpg *.bmp);;Изображения JPEG (*.jpg);;Рисунки BMP (*.bmp)</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Открыть рисунок</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutVideoPanel</name>
    <message>
        <source>All Movies (*.avi *.asf *.wmv *.mpg *.dat *.mov);;AVI Files(*.avi);;Windows Media Files(*.asf *.wmv);;Mpeg Files(*.mpg);;Video CD Files(*.dat);;Quick Time Files(*.mov);;All Files(*)</source>
        <translation>Все видео (*.avi *.asf *.wmv *.mpg *.dat *.mov);;Файлы AVI (*.avi);;Файлы Windows Media (*.asf *.wmv);;Файлы MPEG (*.mpg);;Файлы Video CD (*.dat);;Файлы QuickTime (*.mov);;Все файлы (*)</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm1DView</name>
    <message>
        <source>数字方式</source>
        <translation>Цифровой</translation>
    </message>
    <message>
        <source>仪表方式</source>
        <translation>Стрелочный</translation>
    </message>
    <message>
        <source>柱图方式</source>
        <translation>Столбик</translation>
    </message>
    <message>
        <source>图形方式</source>
        <translation>График</translation>
    </message>
    <message>
        <source>仪表</source>
        <translation>Индикатор</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmAppConfig</name>
    <message>
        <source>设置</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>RS-232 / 无线</source>
        <translation>RS-232 / радио</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>采集器选择</source>
        <translation>&amp;Регистратор</translation>
    </message>
    <message>
        <source>语言选择</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>界面选择</source>
        <translation>&amp;Оформление</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>高对比度</source>
        <translation>Высокий контраст</translation>
    </message>
    <message>
        <source>配色主题</source>
        <translation>Цветовая тема</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmCustomGrid</name>
    <message>
        <source>列选择</source>
        <translation>Выбор столбцов</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>&amp;Выбрать все</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmDoSave</name>
    <message>
        <source>保存实验</source>
        <translation>Сохранить эксперимент</translation>
    </message>
    <message>
        <source>实验一</source>
        <translation>Эксперимент 1</translation>
    </message>
    <message>
        <source>保存为实验模板（只保存实验设置，不保存实验数据。）</source>
        <translation>&amp;Сохранить как шаблон (только настройки, без данных)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>实验名称</source>
        <translation>Название эксперимента</translation>
    </message>
    <message>
        <source>实验指导</source>
        <translation>Инструкция</translation>
    </message>
    <message>
        <source>Microsoft Word File(*.Doc *.doc *.DOC)</source>
        <translation>Документы Microsoft Word (*.Doc *.doc *.DOC)</translation>
    </message>
    <message>
        <source>实验文件(*.vkp)</source>
        <translation>Файлы экспериментов (*.vkp)</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>&amp;Обзор...</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmEquation</name>
    <message>
        <source>公式编辑</source>
        <translation>Редактор формул</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>Переменная</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Единица</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>Формула</translation>
    </message>
    <message>
        <source>增量</source>
        <translation>Приращение</translation>
    </message>
    <message>
        <source>变量</source>
        <translation>Переменная</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>&amp;Тип</translation>
    </message>
    <message>
        <source>同步变量</source>
        <translation>&amp;Синхронно с</translation>
    </message>
    <message>
        <source>初始值</source>
        <translation>&amp;Начальное значение</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>&amp;Добавить</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>在图中显示</source>
        <translation>&amp;Показать на графике</translation>
    </message>
    <message>
        <source>把选中的列作为一条新线画进图表</source>
        <translation>Нарисовать выбранный столбец новой линией на графике</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGdmAB</name>
    <message>
        <source>选择</source>
        <translation>Фотоворота</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>光电门 A</source>
        <translation>&amp;Фотоворота A</translation>
    </message>
    <message>
        <source>光电门 B</source>
        <translation>Фотоворота &amp;B</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGdmConfig</name>
    <message>
        <source>光电门、滴定设置</source>
        <translation>Фотоворота и счётчик капель</translation>
    </message>
    <message>
        <source>选择实验类型</source>
        <translation>Вид эксперимента</translation>
    </message>
    <message>
        <source>选择测量方式</source>
        <translation>Способ измерения</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>&amp;Далее &gt;</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>За&amp;крыть</translation>
    </message>
    <message>
        <source>选择被测物理量</source>
        <translation>Измеряемая величина</translation>
    </message>
    <message>
        <source>选择挡光片类型</source>
        <translation>Тип шторки</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>&lt; &amp;Назад</translation>
    </message>
    <message>
        <source>光电门传感器、滴定传感器触发采集</source>
        <translation>&amp;Запись запускают фотоворота и счётчик капель</translation>
    </message>
    <message>
        <source>同一光电门数据时间同步</source>
        <translation>&amp;Общее время для данных одних фотоворот</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>&amp;Готово</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGrid</name>
    <message>
        <source>变量编辑</source>
        <translation>Редактор переменных</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGridCol</name>
    <message>
        <source>名称</source>
        <translation>&amp;Название</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Единица</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Имя переменной</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmRuns</name>
    <message>
        <source>各次数据</source>
        <translation>Опыты</translation>
    </message>
    <message>
        <source>勾选的数据显示在图表中；双击可重命名。</source>
        <translation>Отмеченные опыты показаны на графике; двойной щелчок — переименовать.</translation>
    </message>
    <message>
        <source>每次采集的数据都自动保留</source>
        <translation>&amp;Сохранять каждый опыт автоматически</translation>
    </message>
    <message>
        <source>保留本次数据</source>
        <translation>Сохранить &amp;этот опыт</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>数据名称：</source>
        <translation>Название опыта:</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmStatus</name>
    <message>
        <source>进度提示栏</source>
        <translation>Ход выполнения</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTextEncoding</name>
    <message>
        <source>文本编码</source>
        <translation>Кодировка текста</translation>
    </message>
    <message>
        <source>无法确定这个文件的文本编码。请选择一种编码，使下面的文字显示正确：</source>
        <translation>Кодировку текста этого файла не удалось определить точно. Выберите кодировку, в которой текст ниже читается правильно:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>UTF-8 (Unicode)</source>
        <translation>UTF-8 (Юникод)</translation>
    </message>
    <message>
        <source>UTF-16 LE (Unicode, Windows)</source>
        <translation>UTF-16 LE (Юникод, Windows)</translation>
    </message>
    <message>
        <source>UTF-16 BE (Unicode)</source>
        <translation>UTF-16 BE (Юникод)</translation>
    </message>
    <message>
        <source>GB18030 (简体中文)</source>
        <translation>GB18030 (упрощённый китайский)</translation>
    </message>
    <message>
        <source>Windows-1251 (西里尔文)</source>
        <translation>Windows-1251 (кириллица)</translation>
    </message>
    <message>
        <source>Latin-1 (西欧)</source>
        <translation>Latin-1 (западноевропейская)</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTriggerEdit</name>
    <message>
        <source>触发设置</source>
        <translation>Триггер</translation>
    </message>
    <message>
        <source>无触发</source>
        <translation>&amp;Без триггера</translation>
    </message>
    <message>
        <source>传感器触发</source>
        <translation>&amp;Триггер от датчика</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>&amp;Канал</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>&amp;Условие</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>触发前采到的点放在零时刻之前；0 表示从触发时刻开始记录。</source>
        <translation>Точки, снятые до срабатывания, ставятся до нулевого момента; 0 — запись с момента срабатывания.</translation>
    </message>
    <message>
        <source>个点</source>
        <translation>точек</translation>
    </message>
    <message>
        <source>触发前保留</source>
        <translation>Сохранить &amp;до срабатывания</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTypedSampling</name>
    <message>
        <source>每次按“保留”（或 Enter 键）时，记录传感器当前的读数，并输入一个数值（如体积、距离、滴数）。输入的数值默认作为图表的横轴。</source>
        <translation>При каждом нажатии «Записать» (или Enter) записываются текущие показания датчиков и вводится число (объём, расстояние, число капель). Введённые значения по умолчанию откладываются по горизонтальной оси графика.</translation>
    </message>
    <message>
        <source>输入值的名称</source>
        <translation>&amp;Название вводимой величины</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Единица</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>不再输入数值</source>
        <translation>&amp;Больше не вводить значения</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>请输入数值的名称。</source>
        <translation>Введите название величины.</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>输入值采样</source>
        <translation>Ввод значений</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTypedValue</name>
    <message>
        <source>第 %1 个点</source>
        <translation>Точка %1</translation>
    </message>
    <message>
        <source>输入数值后按 Enter 确认。</source>
        <translation>Введите число и нажмите Enter.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmVariable</name>
    <message>
        <source>公式编辑</source>
        <translation>Редактор формул</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Имя переменной</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>&amp;Название</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Единица</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmZDConfig</name>
    <message>
        <source>转动设置</source>
        <translation>Вращение</translation>
    </message>
    <message>
        <source>选择类型</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>选择被测物理量</source>
        <translation>Измеряемые величины</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>滑轮半径</source>
        <translation>Радиус шкива</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
</context>
<context>
    <name>qlx::TLayoutPages</name>
    <message>
        <source>置顶</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>置底</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Открыть рисунок</translation>
    </message>
</context>
<context>
    <name>qlx::TMainTitleBar</name>
    <message>
        <source>双击修改实验名称</source>
        <translation>Двойной щелчок — переименовать эксперимент</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>В&amp;ид</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>&amp;Справка</translation>
    </message>
</context>
<context>
    <name>qlx::TNormalViewBar</name>
    <message>
        <source>视频采集</source>
        <translation>Запись видео</translation>
    </message>
</context>
<context>
    <name>qlx::TRecentBar</name>
    <message>
        <source>近期实验</source>
        <translation>Недавние</translation>
    </message>
</context>
<context>
    <name>qlx::TTemplatePicker</name>
    <message>
        <source>模板选择</source>
        <translation>Выбор шаблона</translation>
    </message>
    <message>
        <source>预设模板</source>
        <translation>Готовые шаблоны</translation>
    </message>
    <message>
        <source>自定义模板</source>
        <translation>Свои шаблоны</translation>
    </message>
    <message>
        <source>单图</source>
        <translation>Один график</translation>
    </message>
    <message>
        <source>左右两图</source>
        <translation>Рядом</translation>
    </message>
    <message>
        <source>上下两图</source>
        <translation>Один над другим</translation>
    </message>
    <message>
        <source>图线与仪表</source>
        <translation>График, приборы</translation>
    </message>
    <message>
        <source>四个数字显示</source>
        <translation>Четыре табло</translation>
    </message>
    <message>
        <source>表格与图线</source>
        <translation>Таблица, график</translation>
    </message>
    <message>
        <source>自由布局</source>
        <translation>Свободная</translation>
    </message>
</context>
<context>
    <name>qlx::TUserGuideWindow</name>
    <message>
        <source>用户指南</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>前进</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Содержание</translation>
    </message>
</context>
<context>
    <name>qlx::TfClassViewCode</name>
    <message>
        <source>分享到课堂</source>
        <translation>Показать классу</translation>
    </message>
    <message>
        <source>用手机、平板或电脑扫描二维码，或在浏览器中输入下面的地址（同一网络内）：</source>
        <translation>Отсканируйте QR-код телефоном, планшетом или компьютером или введите адрес ниже в браузере (в той же сети):</translation>
    </message>
    <message>
        <source>停止分享</source>
        <translation>&amp;Остановить показ</translation>
    </message>
    <message>
        <source>正在观看的设备：%1</source>
        <translation>Устройств смотрят: %1</translation>
    </message>
</context>
<context>
    <name>qlx::TfMain</name>
    <message>
        <source>新建实验</source>
        <translation>&amp;Новый эксперимент</translation>
    </message>
    <message>
        <source>打开实验</source>
        <translation>&amp;Открыть эксперимент</translation>
    </message>
    <message>
        <source>结束实验</source>
        <translation>&amp;Завершить эксперимент</translation>
    </message>
    <message>
        <source>导入实验文件</source>
        <translation>&amp;Импорт файла эксперимента</translation>
    </message>
    <message>
        <source>导出实验文件</source>
        <translation>&amp;Экспорт файлов эксперимента</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>&amp;Калибровка</translation>
    </message>
    <message>
        <source>环境参数</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>关于?</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>CCD光分布</source>
        <translation>ПЗС: распределение света</translation>
    </message>
    <message>
        <source>声音软件</source>
        <translation>Звуковая программа</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>传感器</source>
        <translation>&amp;Датчики</translation>
    </message>
    <message>
        <source>操作栏</source>
        <translation>&amp;Панель управления</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Показать &amp;все</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>&amp;Скрыть все</translation>
    </message>
    <message>
        <source>双击修改实验名称</source>
        <translation>Двойной щелчок — переименовать эксперимент</translation>
    </message>
    <message>
        <source>导出实验文件(*.zqv *.swr)</source>
        <translation>Экспортированные файлы (*.zqv *.swr)</translation>
    </message>
    <message>
        <source>导入CSV数据</source>
        <translation>Импорт данных &amp;CSV</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>用户指南</source>
        <translation>&amp;Руководство пользователя</translation>
    </message>
    <message>
        <source>实验文件(*.vkp)</source>
        <translation>Файлы экспериментов (*.vkp)</translation>
    </message>
</context>
<context>
    <name>qlx::TfReportEditor</name>
    <message>
        <source>Rich Text Files (*.RTF *.rtf)</source>
        <translation>Файлы RTF (*.RTF *.rtf)</translation>
    </message>
    <message>
        <source>All (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmaps (*.bmp);;JPEG Image File (*.jpg *.jpeg);;GIF Image (*.gif)</source>
        <translation>Все рисунки (*.bmp *.jpg *.jpeg *.gif *.png);;Рисунки BMP (*.bmp);;Изображения JPEG (*.jpg *.jpeg);;Изображения GIF (*.gif)</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Вернуть</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>项目符号</source>
        <translation>Маркеры</translation>
    </message>
    <message>
        <source>上标</source>
        <translation>Надстрочный</translation>
    </message>
    <message>
        <source>下标</source>
        <translation>Подстрочный</translation>
    </message>
    <message>
        <source>插入对象</source>
        <translation>Вставить объект</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Вставить рисунок</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Тёмно-красный</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Оливковый</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Тёмно-синий</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Фиолетовый</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Сине-зелёный</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Серебристый</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Салатовый</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Фуксия</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>undo</comment>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Жирный</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Подчёркнутый</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Влево</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Вправо</translation>
    </message>
    <message>
        <source>两端对齐</source>
        <translation>По ширине</translation>
    </message>
</context>
<context>
    <name>qlx::TfWelcome</name>
    <message>
        <source>欢迎界面</source>
        <translation>Добро пожаловать</translation>
    </message>
    <message>
        <source>传感器数据采集与分析</source>
        <translation>Сбор и анализ данных с датчиков</translation>
    </message>
</context>
</TS>
