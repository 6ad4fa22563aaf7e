<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>qlx::RtMsg</name>
    <message>
        <source>不支持这种坐标轴刻度。</source>
        <translation>Такой масштаб оси не поддерживается.</translation>
    </message>
    <message>
        <source>数据不足！</source>
        <translation>Недостаточно данных!</translation>
    </message>
    <message>
        <source>Cholesky 分解：矩阵不是方阵！</source>
        <translation>Разложение Холецкого: матрица не квадратная!</translation>
    </message>
    <message>
        <source>Cholesky 分解（[0,0]）：矩阵不是正定矩阵！</source>
        <translation>Разложение Холецкого ([0,0]): матрица не является положительно определённой!</translation>
    </message>
    <message>
        <source>Cholesky 分解（[i,i]）：矩阵不是正定矩阵！</source>
        <translation>Разложение Холецкого ([i,i]): матрица не является положительно определённой!</translation>
    </message>
    <message>
        <source>读取整数时出错。</source>
        <translation>Ошибка при чтении целого числа.</translation>
    </message>
    <message>
        <source>读取浮点数时出错。</source>
        <translation>Ошибка при чтении числа.</translation>
    </message>
    <message>
        <source>倒数无定义！</source>
        <translation>Обратная величина не определена!</translation>
    </message>
    <message>
        <source>单纯形拟合：未设置阶数！</source>
        <translation>Симплекс-аппроксимация: не задан порядок!</translation>
    </message>
    <message>
        <source>单纯形拟合：未设置迭代次数！</source>
        <translation>Симплекс-аппроксимация: не задано число итераций!</translation>
    </message>
    <message>
        <source>拟合线：未定义拟合函数。</source>
        <translation>Линия аппроксимации: не задана функция.</translation>
    </message>
    <message>
        <source>矩阵：对角线维数必须为正！</source>
        <translation>Матрица: размеры диагонали должны быть положительными!</translation>
    </message>
    <message>
        <source>拟合线：阶数不大于 0。</source>
        <translation>Линия аппроксимации: порядок должен быть больше 0.</translation>
    </message>
    <message>
        <source>索引 i=%1 超出范围。</source>
        <translation>Индекс i=%1 вне диапазона.</translation>
    </message>
    <message>
        <source>计算失败。</source>
        <translation>Не удалось выполнить расчёт.</translation>
    </message>
</context>
<context>
    <name>qlx::TRtColorPickCombo</name>
    <message>
        <source>其他颜色(&amp;O)...</source>
        <translation>&amp;Другие цвета...</translation>
    </message>
</context>
<context>
    <name>qlx::TRtColorPickerForm</name>
    <message>
        <source>活动边框</source>
        <translation>Граница активного окна</translation>
    </message>
    <message>
        <source>活动标题栏</source>
        <translation>Заголовок активного окна</translation>
    </message>
    <message>
        <source>应用程序工作区</source>
        <translation>Рабочая область приложения</translation>
    </message>
    <message>
        <source>桌面背景</source>
        <translation>Рабочий стол</translation>
    </message>
    <message>
        <source>按钮表面</source>
        <translation>Поверхность кнопки</translation>
    </message>
    <message>
        <source>按钮高光</source>
        <translation>Подсветка кнопки</translation>
    </message>
    <message>
        <source>按钮阴影</source>
        <translation>Тень кнопки</translation>
    </message>
    <message>
        <source>按钮文字</source>
        <translation>Текст кнопки</translation>
    </message>
    <message>
        <source>标题文字</source>
        <translation>Текст заголовка</translation>
    </message>
    <message>
        <source>活动标题栏渐变色</source>
        <translation>Градиент активного заголовка</translation>
    </message>
    <message>
        <source>非活动标题栏渐变色</source>
        <translation>Градиент неактивного заголовка</translation>
    </message>
    <message>
        <source>灰色文字</source>
        <translation>Недоступный текст</translation>
    </message>
    <message>
        <source>选中项背景</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>选中项文字</source>
        <translation>Выделенный текст</translation>
    </message>
    <message>
        <source>非活动边框</source>
        <translation>Граница неактивного окна</translation>
    </message>
    <message>
        <source>非活动标题栏</source>
        <translation>Заголовок неактивного окна</translation>
    </message>
    <message>
        <source>非活动标题文字</source>
        <translation>Текст неактивного заголовка</translation>
    </message>
    <message>
        <source>提示背景</source>
        <translation>Фон подсказки</translation>
    </message>
    <message>
        <source>提示文字</source>
        <translation>Текст подсказки</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>菜单文字</source>
        <translation>Текст меню</translation>
    </message>
    <message>
        <source>滚动条</source>
        <translation>Полоса прокрутки</translation>
    </message>
    <message>
        <source>三维阴影</source>
        <translation>Тень объёмных элементов</translation>
    </message>
    <message>
        <source>三维亮色</source>
        <translation>Свет объёмных элементов</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Окно</translation>
    </message>
    <message>
        <source>窗口边框</source>
        <translation>Рамка окна</translation>
    </message>
    <message>
        <source>窗口文字</source>
        <translation>Текст окна</translation>
    </message>
    <message>
        <source>自定义颜色，取自标准颜色对话框</source>
        <translation>Свой цвет из стандартного окна выбора цвета</translation>
    </message>
    <message>
        <source>打开标准颜色对话框</source>
        <translation>Открыть стандартное окно выбора цвета</translation>
    </message>
</context>
</TS>
