<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>qlx::TChartSummary</name>
    <message>
        <source>图表</source>
        <translation>График</translation>
    </message>
    <message>
        <source>横轴 %1，从 %2 到 %3</source>
        <translation>Ось X %1, от %2 до %3</translation>
    </message>
    <message>
        <source>纵轴 %1，从 %2 到 %3</source>
        <translation>Ось Y %1, от %2 до %3</translation>
    </message>
    <message>
        <source>拟合线 %1：%2</source>
        <translation>Аппроксимация %1: %2</translation>
    </message>
    <message>
        <source>%1：没有数据</source>
        <translation>%1: нет данных</translation>
    </message>
    <message>
        <source>%1：%2 个点，最小值 %3，最大值 %4，最后的值 %5</source>
        <translation>%1: точек %2, минимум %3, максимум %4, последнее значение %5</translation>
    </message>
</context>
<context>
    <name>qlx::TFrame2DChart</name>
    <message>
        <source>指针</source>
        <translation>Указатель</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>恢复缩放</source>
        <translation>Вернуть масштаб</translation>
    </message>
    <message>
        <source>设置显示范围</source>
        <translation>Задать диапазоны осей</translation>
    </message>
    <message>
        <source>显示全部数据</source>
        <translation>Показать все данные</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>左右移动</source>
        <translation>Сдвиг влево и вправо</translation>
    </message>
    <message>
        <source>上下移动</source>
        <translation>Сдвиг вверх и вниз</translation>
    </message>
    <message>
        <source>交叉参考线</source>
        <translation>Перекрестие</translation>
    </message>
    <message>
        <source>选区</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>保存图像...</source>
        <translation>Сохранить рисунок...</translation>
    </message>
    <message>
        <source>增加标记</source>
        <translation>Добавить метку</translation>
    </message>
    <message>
        <source>删除标记</source>
        <translation>Удалить метку</translation>
    </message>
    <message>
        <source>删除数据点</source>
        <translation>Удалить точки</translation>
    </message>
    <message>
        <source>手工绘图</source>
        <translation>Рисовать от руки</translation>
    </message>
    <message>
        <source>移动手工绘图线</source>
        <translation>Сдвинуть нарисованную линию</translation>
    </message>
    <message>
        <source>放缩手工绘图线</source>
        <translation>Растянуть нарисованную линию</translation>
    </message>
    <message>
        <source>编辑手工绘图线</source>
        <translation>Править нарисованную линию</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>图线管理器...</source>
        <translation>Управление графиками...</translation>
    </message>
    <message>
        <source>显示工具栏</source>
        <translation>Панель инструментов</translation>
    </message>
    <message>
        <source>显示状态栏</source>
        <translation>Строка состояния</translation>
    </message>
    <message>
        <source>显示图例</source>
        <translation>Легенда</translation>
    </message>
    <message>
        <source>X轴置于上端</source>
        <translation>Ось X сверху</translation>
    </message>
    <message>
        <source>图线管理器</source>
        <translation>Управление графиками</translation>
    </message>
    <message>
        <source>框选放大：拖出一个矩形，两个坐标轴都放大到它</source>
        <translation>Увеличение рамкой: обведите прямоугольник, обе оси увеличатся до него</translation>
    </message>
    <message>
        <source>切线：显示鼠标附近数据点处的切线和斜率</source>
        <translation>Касательная: касательная и угловой коэффициент в точке данных у указателя мыши</translation>
    </message>
    <message>
        <source>斜率 %1 %2</source>
        <translation>Наклон %1 %2</translation>
    </message>
    <message>
        <source>快照</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>预测</source>
        <translation>Прогноз</translation>
    </message>
    <message>
        <source>删除预测曲线</source>
        <translation>Удалить прогноз</translation>
    </message>
    <message>
        <source>朗读图线</source>
        <translation>Прослушать линию</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm2DChartController</name>
    <message>
        <source>曲线操作</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>平滑曲线</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>曲线设置</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>其他颜色...</source>
        <translation>Другие цвета...</translation>
    </message>
    <message>
        <source>数据点设置</source>
        <translation>Точки</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>属性设置</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>增加行</source>
        <translation>Добавить строку</translation>
    </message>
    <message>
        <source>插入行</source>
        <translation>Вставить строку</translation>
    </message>
    <message>
        <source>删除行</source>
        <translation>Удалить строку</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Сохранить в столбец</translation>
    </message>
    <message>
        <source>导出Excel...</source>
        <translation>Экспорт в Excel...</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Увеличить таблицу</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Показать список графиков</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>均方差:</source>
        <translation>СКО:</translation>
    </message>
    <message>
        <source>均方差根:</source>
        <translation>Корень из СКО:</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>数据线操作菜单</source>
        <translation>Меню графика</translation>
    </message>
    <message>
        <source>直线拟合</source>
        <translation>Линейная аппроксимация</translation>
    </message>
    <message>
        <source>抛物线拟合</source>
        <translation>Параболическая аппроксимация</translation>
    </message>
    <message>
        <source>多项式拟合</source>
        <translation>Полиномиальная аппроксимация</translation>
    </message>
    <message>
        <source>对数拟合</source>
        <translation>Логарифмическая аппроксимация</translation>
    </message>
    <message>
        <source>倒数拟合</source>
        <translation>Обратная аппроксимация</translation>
    </message>
    <message>
        <source>双曲拟合</source>
        <translation>Гиперболическая аппроксимация</translation>
    </message>
    <message>
        <source>高斯拟合</source>
        <translation>Гауссова аппроксимация</translation>
    </message>
    <message>
        <source>指数拟合</source>
        <translation>Экспоненциальная аппроксимация</translation>
    </message>
    <message>
        <source>正弦拟合</source>
        <translation>Синусоидальная аппроксимация</translation>
    </message>
    <message>
        <source>余弦拟合</source>
        <translation>Косинусоидальная аппроксимация</translation>
    </message>
    <message>
        <source>积分</source>
        <translation>Интеграл</translation>
    </message>
    <message>
        <source>取消积分</source>
        <translation>Убрать интеграл</translation>
    </message>
    <message>
        <source>微分曲线</source>
        <translation>Дифференциальная кривая</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>Разности</translation>
    </message>
    <message>
        <source>导数</source>
        <translation>Производная</translation>
    </message>
    <message>
        <source>重叠显示</source>
        <translation>Наложенная копия</translation>
    </message>
    <message>
        <source>删除数据</source>
        <translation>Удалить данные</translation>
    </message>
    <message>
        <source>删除曲线</source>
        <translation>Удалить график</translation>
    </message>
    <message>
        <source>自定义模型拟合...</source>
        <translation>Подбор модели...</translation>
    </message>
    <message>
        <source>延长拟合线</source>
        <translation>Продлить линию подбора</translation>
    </message>
    <message>
        <source>手动模型...</source>
        <translation>Ручная модель...</translation>
    </message>
    <message>
        <source>曲线改直...</source>
        <translation>Спрямить...</translation>
    </message>
    <message>
        <source>残差图</source>
        <translation>Остатки</translation>
    </message>
    <message>
        <source>图例中显示拟合结果</source>
        <translation>Результаты подбора в легенде</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm2DLineAdd</name>
    <message>
        <source>图线编辑</source>
        <translation>Правка графиков</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>X轴</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>Y轴</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>其它颜色...</source>
        <translation>Другие цвета...</translation>
    </message>
    <message>
        <source>显示线</source>
        <translation>&amp;Показать линию</translation>
    </message>
    <message>
        <source>显示点</source>
        <translation>Показать &amp;точки</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>&amp;Добавить</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>[无数据]</source>
        <translation>[нет данных]</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmLineList</name>
    <message>
        <source>曲线选择</source>
        <translation>Выбор графиков</translation>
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
    <name>qlx::TFrmManualModel</name>
    <message>
        <source>手动模型</source>
        <translation>Ручная модель</translation>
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
        <source>模型 y =</source>
        <translation>Модель y =</translation>
    </message>
    <message>
        <source>拖动滑块或键入系数，图上的模型线随之移动。</source>
        <translation>Двигайте ползунок или введите коэффициент: линия модели на графике следует за ним.</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmMarkerEditor</name>
    <message>
        <source>标记信息</source>
        <translation>Текст метки</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Метка</translation>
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
        <source>颜色</source>
        <translation>Цвет</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmModelFit</name>
    <message>
        <source>自定义模型拟合</source>
        <translation>Подбор модели</translation>
    </message>
    <message>
        <source>系数</source>
        <translation>Коэффициент</translation>
    </message>
    <message>
        <source>初值</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>拟合值</source>
        <translation>Подобрано</translation>
    </message>
    <message>
        <source>标准不确定度</source>
        <translation>Станд. неопред.</translation>
    </message>
    <message>
        <source>估计初值</source>
        <translation>&amp;Оценить начало</translation>
    </message>
    <message>
        <source>拟合</source>
        <translation>&amp;Подобрать</translation>
    </message>
    <message>
        <source>复制结果</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>拟合结果</source>
        <translation>Результаты подбора</translation>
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
        <source>模型 y =</source>
        <translation>Модель y =</translation>
    </message>
    <message>
        <source>用 x 和任意系数名书写，函数同公式列，例如 A*exp(-k*x) + C</source>
        <translation>Запишите через x и любые имена коэффициентов, функции как в столбцах-формулах, напр. A*exp(-k*x) + C</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmSaveGridCol</name>
    <message>
        <source>列选择</source>
        <translation>Сохранение в столбец</translation>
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
        <source>选择需要存的数据列</source>
        <translation>Сохраняемый столбец таблицы</translation>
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
        <source>变量名</source>
        <translation>Имя переменной</translation>
    </message>
    <message>
        <source>选择同步变量</source>
        <translation>Синхронизировать с переменной</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmStraighten</name>
    <message>
        <source>曲线改直</source>
        <translation>Спрямление кривой</translation>
    </message>
    <message>
        <source>变换 y：%1</source>
        <translation>&amp;Преобразовать y: %1</translation>
    </message>
    <message>
        <source>变换 x：%1</source>
        <translation>Преобразовать &amp;x: %1</translation>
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
        <source>变换</source>
        <translation>П&amp;реобразование</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>&amp;Формула</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>&amp;Название</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Имя переменной</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Единица</translation>
    </message>
    <message>
        <source>新列按公式计算，与另一坐标一起画出，并作直线拟合。</source>
        <translation>Новый столбец вычисляется по формуле, строится против другой координаты и аппроксимируется прямой.</translation>
    </message>
    <message>
        <source>公式...</source>
        <translation>Формула...</translation>
    </message>
    <message>
        <source>单位：由公式推得，为纯数。</source>
        <translation>Единица выведена из формулы: безразмерная величина.</translation>
    </message>
    <message>
        <source>单位：由公式推得。</source>
        <translation>Единица выведена из формулы.</translation>
    </message>
    <message>
        <source>单位无法由公式推得，请填写。</source>
        <translation>Единицу нельзя вывести из формулы; введите её.</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmXYRange</name>
    <message>
        <source>坐标轴设置</source>
        <translation>Диапазоны осей</translation>
    </message>
    <message>
        <source>X轴最小值:</source>
        <translation>Минимум X:</translation>
    </message>
    <message>
        <source>X轴最大值:</source>
        <translation>Максимум X:</translation>
    </message>
    <message>
        <source>Y轴最小值:</source>
        <translation>Минимум Y:</translation>
    </message>
    <message>
        <source>Y轴最大值:</source>
        <translation>Максимум Y:</translation>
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
    <name>qlx::TResidualChart</name>
    <message>
        <source>残差</source>
        <translation>Остатки</translation>
    </message>
</context>
<context>
    <name>qlx::TSeriesTableModel</name>
    <message>
        <source>“%1”不是有效的数值。</source>
        <translation>«%1» не является числом.</translation>
    </message>
</context>
</TS>
