#!/usr/bin/env bash
# Writes the seed corpora: small valid files in code page 932 with CR LF, and for the
# targets that also read their input as UTF-16 text, that text in UTF-16LE.
set -euo pipefail
cd "$(dirname "$0")/corpus"

sjis() { iconv -f UTF-8 -t CP932; }
utf16() { iconv -f UTF-8 -t UTF-16LE; }

full_set='9\r\n"みずうみでおよぐ","湖",1,4\r\n"はこをあける","箱",1,2\r\n"やまにのぼる","登",4,2\r\n"きしべをあるく","岸",1,2\r\n"さかみちをのぼる","坂",1,2\r\n"ゆうびんきょく","局",6,2\r\n"しあわせなひ","幸",1,3\r\n"みどりのはっぱ","葉",6,2\r\n"いのちをまもる","命",1,3\r\n"ふかいうみ","深",1,2\r\n'
short_set='2\r\n"あさ、ひるね","朝",1,2\r\n"テストのてん","点",5,2\r\n"ABC,DEF","字",5,3\r\n'
loose_set='1\n  "えきまえ" , "駅" ,1, 2\n"みせ","店",1,2'
settings_default='"app_path","ＭＳ 明朝",#FALSE#,#FALSE#\r\n'
settings_path='"/home/sensei/もんだい","IPAGothic",#TRUE#,#FALSE#\r\n'
settings_loose='"C:\\kanji\\3nen", "ＭＳ ゴシック" ,#true#,#TRUE#\n'
learners=' 2 \r\nたろう\r\nはなこ\r\n'
results='"かく,みずうみ","12/20/2026",100,"たろう",3\r\n"よむ,ふかい","12/21/2026",-10,"",0\r\n'

mkdir -p record_form cp932 data_file problem_file settings_file results_file learner_list tally_file pending_file
rm -f record_form/* cp932/* data_file/* problem_file/* settings_file/* results_file/* learner_list/* tally_file/* pending_file/*

printf "$full_set" | sjis > problem_file/full_set.ka3
printf "$short_set" | sjis > problem_file/short_set.ka3
printf "$loose_set" | sjis > problem_file/loose_set.ka3

printf "$settings_default" | sjis > settings_file/default.dat
printf "$settings_path" | sjis > settings_file/folder.dat
printf "$settings_loose" | sjis > settings_file/loose.dat

printf "$full_set" | sjis > record_form/problem_set
printf "$settings_default" | sjis > record_form/settings
printf "$learners" | sjis > record_form/print_form
printf "$results" | sjis > record_form/records

printf "$full_set" | sjis > cp932/problem_set
printf '半角ｶﾀｶﾅ、全角～∥－￢①Ⅹ㈱髙﨑\r\n' | sjis > cp932/mixed
printf 'みずうみでおよぐ 湖' | utf16 > cp932/utf16_text

printf "$settings_default" | sjis > data_file/settings
printf "$learners" | sjis > data_file/print_form
printf '"ふかいうみ","深",1,2\r\n' | utf16 > data_file/utf16_line

# Results files as the results window writes them: the count, then five quoted lines a record.
record() { printf '"%s"\r\n"%s"\r\n"%s"\r\n"%s"\r\n"%s"\r\n' "$@"; }
printf '0\r\n' | sjis > results_file/empty.dat
{ printf '3\r\n'
  record はなこ 26/12/01 ２年 よむ,もんだい2 80点
  record はなこ 26/12/02 ２年 かく,もんだい1 60点
  record "" 26/12/03 ３年 "かく,カレー　ライス" 100点; } | sjis > results_file/three.dat
{ printf '12\r\n'
  for i in $(seq 1 12); do record たろう "26/12/$((i + 10))" ３年 "よむ,もんだい$i" "$((i % 11 * 10))点"; done
} | sjis > results_file/twelve.dat
printf ' 0 \r\n' | sjis > results_file/new_learner.dat

# Learner lists as the learner window writes them: the count and the names in print form.
printf ' 0 \r\n' | sjis > learner_list/empty.dat
printf "$learners" | sjis > learner_list/two.dat
printf ' 5 \r\nたろう\r\nはなこ\r\nＡさん\r\nｹﾝｼﾞ\r\n山田　花子\r\n' | sjis > learner_list/five.dat

# Kanji tallies as a recorded run writes them: the count, then one answer a line, its counts,
# its last three askings, its review day and its step; one of the first form, counts alone.
printf '0\r\n' | sjis > tally_file/empty.kan
printf '3\r\n"湖",3,1,2,0,"26/12/20",#TRUE#,"26/12/17",#FALSE#,"26/12/15",#TRUE#,"26/12/21",1\r\n"汽車",0,0,4,4,"26/12/19",#FALSE#,"",#FALSE#,"",#FALSE#,"26/12/20",0\r\n"池",10,0,0,0,"26/12/20",#TRUE#,"26/12/19",#TRUE#,"26/12/18",#TRUE#,"27/01/19",5\r\n' | sjis > tally_file/three.kan
printf '2\r\n"坂",1,0,0,0,"",#FALSE#,"",#FALSE#,"",#FALSE#,"",0\r\n"橋",2,1,0,0,"99/12/01",#TRUE#,"99/11/30",#FALSE#,"",#FALSE#,"99/12/31",4\r\n' | sjis > tally_file/undated_and_last_years.kan
printf '3\r\n"湖",3,1,2,0\r\n"汽車",0,0,4,4\r\n"池",10,10,0,0\r\n' | sjis > tally_file/first_form.kan
printf '2\r\n"湖",1,2,0,0\r\n"池",1,0,0,0\r\n' | sjis > tally_file/more_missed.kan

# Runs waiting to be recorded, as a copy keeps them while another holds the lock.
printf '0\r\n' | sjis > pending_file/empty.pending
printf '2\r\n"0123456789abcdef0123456789abcdef",#FALSE#,"","26/12/20","かく,01がっこう",7,#TRUE#,3,"湖","池","坂",1,"池"\r\n"fedcba9876543210fedcba9876543210",#TRUE#,"たろう","26/12/21","よむ,05たべもの",10,#FALSE#,1,"汽車",0\r\n' | sjis > pending_file/two.pending

# Per-user settings files as QSettings writes them, one with another program's section, and
# one with a section header left open.
mkdir -p user_settings
rm -f user_settings/*
printf '[password]\nseiseki_siyou=True\n' > user_settings/records_on.ini
printf '[kanjik]\nkakijyun_rensyu=True\nkonpyuta=False\n\n[password]\nseiseki_siyou=False\n' > user_settings/helps.ini
printf '[General]\nlast=1\n\n[kanji2]\nfont=IPAGothic\n\n[password]\nseiseki_siyou=true\n' > user_settings/other_section.ini
printf '[password\r\nseiseki_siyou=True\r\n' > user_settings/open_header.ini

# Sound files: the starts of the two shipped ones (the reader takes a data chunk cut short).
mkdir -p wave_file
rm -f wave_file/*
head -c 1024 ../../resources/seikai.wav > wave_file/seikai-start.wav
head -c 600 ../../resources/matigai.wav > wave_file/matigai-start.wav
